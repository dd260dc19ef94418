/*
 * Classifies URLs by their type code and keeps no state between calls. Some questions take a whole
 * URL name, because they also depend on its marks; the others need just the code, plus the number
 * when a port is tested. The answer of the default branch differs from switch to switch, so a new
 * type code has to be checked against each of them.
 */
#include <cstdint>

#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"

namespace velka {

// First lets through the usual port of the given type, then refuses what is on the list. Port 80
// is thus open to http but blocked for gopher, while 8080 is on no list and passes for every type.
bool UrlManager::IsPortBlocked(int port, int type) {
    if (port == 0) return false;
    switch (type) {
        case kUrlTypeHttp:
            // http may also use 443, but https gets no such exemption for 80.
            if (port == 80 || port == 443) return false;
            break;
        case kUrlTypeGopher:
            if (port == 70) return false;
            break;
        case kUrlTypeWais:
            if (port == 210) return false;
            break;
        case kUrlTypeNews:
            if (port == 119) return false;
            break;
        case kUrlTypeHttps:
            if (port == 443) return false;
            break;
        case kUrlTypeSnews:
            if (port == 563) return false;
            break;
        // Types without a case get no exemption: telnet to port 23 is blocked, since 23 is listed.
        default:
            break;
    }
    // Ports of services that a URL must not be able to talk to.
    static constexpr std::int16_t kBlocked[] = {1,   7,   9,   11,  13,  15,  17,  19,  20,  21,  22,  23,
                                                25,  37,  42,  43,  53,  70,  77,  79,  80,  109, 110, 111,
                                                113, 115, 117, 119, 135, 143, 210, 389, 443, 512, 513, 514,
                                                515, 526, 530, 531, 532, 540, 556, 563, 601};
    // The list holds 16-bit signed values; ports from 32768 to 65535 turn negative here and match
    // none of them.
    auto value = static_cast<std::int16_t>(port);
    for (std::int16_t blocked : kBlocked) {
        if (blocked == value) return true;
    }
    return false;
}

bool UrlManager::IsHistoryCandidate(const UrlName& name) {
    // The mark overrides the type, so even an http URL is refused when it is set.
    if (name.HasPrivacyMark()) return false;
    switch (name.GetType()) {
        case kUrlTypeHttp:
        case kUrlTypeGopher:
        case kUrlTypeWais:
        case kUrlTypeFile:
        case kUrlTypeNews:
        case kUrlTypeTelnet:
        case kUrlTypeHttps:
        case kUrlTypeSnews:
        case kUrlTypeTn3270:
            return true;
        default:
            return false;
    }
}

bool UrlManager::IsBrowserUrl(const UrlName& name) {
    switch (name.GetType()) {
        case kUrlTypeHttp:
        case kUrlTypeFile:
        case kUrlTypeNews:
        case kUrlTypeHttps:
        case kUrlTypeInternal:
        case kUrlTypeSnews:
        case kUrlTypeAttachment:
        case kUrlTypeInternalMail:
        case kUrlTypeCid:
        case kUrlTypeNokia:
        case kUrlTypeNntp:
        case kUrlTypeNntps:
        case kUrlTypeData:
            return true;
        case kUrlTypeMailto:
            // The one type here whose answer depends on the name itself and not on its code alone.
            return name.IsPersisted();
        default:
            return false;
    }
}

bool UrlManager::IsDocumentUrlType(int type) {
    switch (type) {
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt:
        case kUrlTypeAttachment:
        case kUrlTypeCid:
        case kUrlTypeNone:
            return false;
        // Works by exclusion: a code not named above, even kUrlTypeUnknown, counts as a document
        // type.
        default:
            return true;
    }
}

bool UrlManager::IsLocalUrlType(int type) {
    switch (type) {
        case kUrlTypeFile:
        case kUrlTypeInternal:
        case kUrlTypeJavascript:
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt:
        case kUrlTypeAttachment:
        case kUrlTypeInternalMail:
        case kUrlTypeNokia:
        case kUrlTypeData:
            return true;
        // Works by inclusion, the other way round from IsDocumentUrlType: an unlisted code is not
        // local.
        default:
            return false;
    }
}

}  // namespace velka
