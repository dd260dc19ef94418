#include "url/cookies/cookie_wait_item.h"

namespace velka {

CookieWaitItem::CookieWaitItem(const UrlHandle& url, std::int32_t version) : url_(url) {
    fields_.version = version;
}

CookieWaitItem::~CookieWaitItem() {
    Unlink();
}

int CookieWaitItem::StartDomainCheck() {
    // No way to check a domain is available yet: the cookie is rejected.
    SetB(kCheckNeeded, false);
    SetB(kRejected, true);
    return 0;
}

}  // namespace velka
