/*
 * Turns a pending cookie into a stored one, and takes stored ones out of their list and out of the
 * count when they are deleted. The new cookie is not yet in a list; the caller owns it and files
 * it.
 */
#include "url/cookies/cookie.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "url/cookies/cookie_wait_item.h"

namespace velka {

Cookie::~Cookie() {
    Unlink();
    --count_;
}

Cookie* Cookie::CreateFromPending(CookieWaitItem& pending, std::uint32_t& count) {
    std::unique_ptr<Cookie> cookie(new Cookie(count));
    // Moves the texts out of the pending cookie, so later steps must read them from fields_, as
    // the port test below does.
    cookie->fields_ = std::move(pending.Fields());
    if (pending.HasA(CookieWaitItem::kDomainAccepted)) cookie->received_domain_ = std::move(pending.Domain());
    if (pending.HasA(CookieWaitItem::kPathAccepted))
        cookie->received_path_ = pending.Path().empty() ? std::string("/") : std::move(pending.Path());
    cookie->Set(kSecure, pending.HasA(CookieWaitItem::kSecure));
    cookie->Set(kPortGiven, cookie->fields_.version >= 1 &&
                                (!cookie->fields_.port_text.empty() || !cookie->fields_.ports.empty()));
    cookie->Set(kDiscard, pending.HasA(CookieWaitItem::kDiscard));
    cookie->Set(kHostOnly, pending.HasA(CookieWaitItem::kHostOnly));
    cookie->Set(kDirectoryPath, pending.HasB(CookieWaitItem::kDirectoryPath));
    cookie->Set(kCrossSite, pending.HasB(CookieWaitItem::kCrossSite));
    cookie->marks_ = static_cast<std::uint8_t>((pending.HasB(CookieWaitItem::kPasswordMark1) ? kMark1 : 0) |
                                               (pending.HasB(CookieWaitItem::kPasswordMark2) ? kMark2 : 0));
    return cookie.release();
}

bool Cookie::MatchesPort(int port) const {
    // Needs the ports in ascending order: with 80 and 443 listed, 443 passes and 8080 does not.
    return fields_.ports.empty() || std::binary_search(fields_.ports.begin(), fields_.ports.end(), port);
}

}  // namespace velka
