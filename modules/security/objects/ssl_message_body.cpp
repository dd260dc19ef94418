/*
 * Checks a body's validity by raised error and read_state_ alone, without consulting IsComplete or
 * a fixed buffer.
 */
#include "security/objects/ssl_message_body.h"

#include "security/objects/ssl_alert.h"

namespace velka {

bool SslMessageBody::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    return read_state_ == 0;
}

}  // namespace velka
