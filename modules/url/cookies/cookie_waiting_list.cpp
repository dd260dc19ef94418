// The waiting list of pending cookies and the domain checks it starts.

#include <ctime>
#include <memory>

#include "url/cookies/cookie_store.h"
#include "url/cookies/cookie_wait_item.h"
#include "url/host_record.h"
#include "url/url_manager.h"

namespace velka {

namespace {

// The verdict of an earlier domain check of the host that is still valid:
// 0 none, 1 failed, 2 passed.
int CurrentVerdict(HostRecord& host) {
    const HostRecord::DomainCheck& check = host.DomainCheckState();
    if (check.answered) return 2;
    if (!check.verdict || !check.valid_until || check.valid_until < static_cast<std::uint32_t>(std::time(nullptr)))
        return 0;
    return check.verdict;
}

}  // namespace

bool CookieStore::PrepareDomainCheck(CookieWaitItem& cookie) {
    HostRecord* host = g_url_manager ? g_url_manager->FindOrCreateHostRecord(cookie.Domain().c_str(), true) : nullptr;
    cookie.DomainHost().Set(host);
    if (!host || host->LoopbackFlag()) return false;
    int verdict = CurrentVerdict(*host);
    if (verdict) {
        cookie.SetB(CookieWaitItem::kCheckNeeded, false);
        return verdict == 2;
    }
    return cookie.StartDomainCheck() != 0;
}

void CookieStore::ProcessWaitingCookies() {
    ListLink* link = waiting_.First();
    while (link) {
        auto* cookie = static_cast<CookieWaitItem*>(link);
        link = link->Next();
        if (cookie->HasB(CookieWaitItem::kRejected)) {
            delete cookie;
        } else if (!cookie->HasB(CookieWaitItem::kCheckNeeded) || cookie->HasB(CookieWaitItem::kCheckRunning)) {
            if (cookie->HasA(CookieWaitItem::kExpired)) StoreAndDelete(cookie);
        } else if (!PrepareDomainCheck(*cookie)) {
            delete cookie;
        }
    }
    link = waiting_.First();
    while (link) {
        auto* cookie = static_cast<CookieWaitItem*>(link);
        link = link->Next();
        if (cookie->HasB(CookieWaitItem::kRejected)) delete cookie;
        else if (!cookie->HasB(CookieWaitItem::kCheckNeeded)) StoreAndDelete(cookie);
    }
}

}  // namespace velka
