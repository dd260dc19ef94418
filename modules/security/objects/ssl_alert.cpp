/*
 * Converts between an alert's two wire bytes and its error pair, and checks that the pair is one
 * an alert may carry.
 */
#include "security/objects/ssl_alert.h"

#include "security/objects/ssl_fields.h"

namespace velka {

void SslAlert::OnLoaded() {
    Set(bytes_[0], bytes_[1]);
}

unsigned char* SslAlert::WriteTo(unsigned char* output) const {
    // Only the low bytes go out, so the pair (2, 296) is written as 2 and 40.
    output = WriteUint8(output, static_cast<std::uint32_t>(alert_pair_.error_class) & 0xFF);
    return WriteUint8(output, static_cast<std::uint32_t>(alert_pair_.code) & 0xFF);
}

bool SslAlert::IsValid(SslAlert* alert) const {
    if (!SslLoadableRecord::IsValid(alert)) return false;
    const int error_class = alert_pair_.error_class;
    const bool known_class =
        error_class == kSslClassNone || error_class == kSslClassWarning || error_class == kSslClassFatal;
    // The internal class can be stored by Set but is refused here.
    if (!known_class || !IsAcceptedSslCode(alert_pair_.code)) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    return true;
}

}  // namespace velka
