/*
 * Unlinks a block, then wipes and frees its bytes.
 */
#include "security/protocol/ssl_data_block.h"

#include "security/objects/ssl_fields.h"

namespace velka {

SslDataBlock::~SslDataBlock() {
    Unlink();
    WipeAndFree(bytes_, length_);
}

}  // namespace velka
