/*
 * Clears and checks an opaque body together with its embedded vector, asking the body first.
 */
#include "security/objects/ssl_opaque_body.h"

namespace velka {

void SslOpaqueBody::ClearError() {
    SslMessageBody::ClearError();
    vector_.ClearError();
}

bool SslOpaqueBody::IsValid(SslAlert* alert) const {
    return SslMessageBody::IsValid(alert) && vector_.IsValid(alert);
}

}  // namespace velka
