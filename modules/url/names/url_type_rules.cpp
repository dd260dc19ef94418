#include <cstdint>

#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/names/url_type.h"

namespace velka {

int UrlManager::IsPortBlocked(int port, int type) {
    if (port == 0) return 0;
    switch (type) {
        case kUrlTypeHttp:
            if (port == 80 || port == 443) return 0;
            break;
        case kUrlTypeGopher:
            if (port == 70) return 0;
            break;
        case kUrlTypeWais:
            if (port == 210) return 0;
            break;
        case kUrlTypeNews:
            if (port == 119) return 0;
            break;
        case kUrlTypeHttps:
            if (port == 443) return 0;
            break;
        case kUrlTypeSnews:
            if (port == 563) return 0;
            break;
        default:
            break;
    }
    // Ports of services that a URL must not be able to talk to.
    static constexpr std::int16_t kBlocked[] = {1,   7,   9,   11,  13,  15,  17,  19,  20,  21,  22,  23,
                                                25,  37,  42,  43,  53,  70,  77,  79,  80,  109, 110, 111,
                                                113, 115, 117, 119, 135, 143, 210, 389, 443, 512, 513, 514,
                                                515, 526, 530, 531, 532, 540, 556, 563, 601};
    auto value = static_cast<std::int16_t>(port);
    for (std::int16_t blocked : kBlocked) {
        if (blocked == value) return 1;
    }
    return 0;
}

int UrlManager::IsHistoryCandidate(const UrlName& name) {
    if (name.HasPrivacyMark()) return 0;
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
            return 1;
        default:
            return 0;
    }
}

int UrlManager::IsBrowserUrl(const UrlName& name) {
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
            return 1;
        case kUrlTypeMailto:
            return name.IsPersisted() ? 1 : 0;
        default:
            return 0;
    }
}

int UrlManager::IsDocumentUrlType(int type) {
    switch (type) {
        case kUrlTypeNewsAtt:
        case kUrlTypeSnewsAtt:
        case kUrlTypeAttachment:
        case kUrlTypeCid:
        case kUrlTypeNone:
            return 0;
        default:
            return 1;
    }
}

int UrlManager::IsLocalUrlType(int type) {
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
            return 1;
        default:
            return 0;
    }
}

}  // namespace velka
