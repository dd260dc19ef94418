/*
 * Sets null compression and counts references from 1, the creator's own, down to self-deletion at
 * 0.
 */
#include "security/store/cipher_configuration.h"

namespace velka {

CipherConfiguration::CipherConfiguration() {
    const unsigned char null_compression = 0;
    compression_methods.Assign(&null_compression, 1);
}

void CipherConfiguration::Release() {
    if (--references_ == 0) delete this;
}

}  // namespace velka
