/*
 * Supplies the do-nothing digest that fills in where no algorithm is set.
 */
#include "security/objects/null_digest.h"

#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_byte_vector.h"

namespace velka {

void NullDigest::FinalDigestInfo(SslByteVector& vector) {
    vector.Resize(0);
}

bool NullDigest::IsValid(SslAlert* alert) {
    SslErrorPair pair;
    if (!GetError(&pair)) return true;
    if (alert) alert->Set(pair.error_class, pair.code);
    return false;
}

NullDigest& SharedNullDigest() {
    // Built on first use; an error raised on it is common to all users.
    static NullDigest shared;
    return shared;
}

}  // namespace velka
