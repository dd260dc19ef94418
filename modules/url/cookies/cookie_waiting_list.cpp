// The waiting list of pending cookies and the domain checks it starts.

#include <ctime>

#include "url/cookies/cookie_store.h"
#include "url/cookies/cookie_wait_item.h"
#include "url/hosts/host_record.h"
#include "url/records/url_manager.h"

namespace velka {

namespace {

// The verdict of an earlier domain check of the host that still holds:
// 0 none, 1 failed, 2 passed.
int CurrentVerdict(HostRecord& host) {
    const HostRecord::DomainCheck& check = host.DomainCheckState();
    // An answered host passes whatever the stored verdict and its time say.
    if (check.answered) return 2;
    // The end time itself still counts: a verdict valid until 5000 holds at 5000 and is gone at
    // 5001.
    if (!check.verdict || !check.valid_until || check.valid_until < static_cast<std::uint32_t>(std::time(nullptr)))
        return 0;
    return check.verdict;
}

}  // namespace

bool CookieStore::IsDomainChecked(const HostRecord* host) const {
    for (ListLink* link = waiting_.First(); link; link = link->Next()) {
        auto* other = static_cast<CookieWaitItem*>(link);
        // Tests for a lookup of the cookie's own, not for kCheckRunning, which cookies that merely
        // joined a check carry too. Otherwise joined cookies could wait for each other with no
        // lookup running.
        if (other->DomainHost().Get() == host && other->IsChecking()) return true;
    }
    return false;
}

bool CookieStore::PrepareDomainCheck(CookieWaitItem& cookie) {
    HostRecord* host = GlobalUrlManager ? GlobalUrlManager->FindOrCreateHostRecord(cookie.Domain().c_str(), true) : nullptr;
    // Set before anything else, because StartDomainCheck and IsDomainChecked work from this
    // record.
    cookie.DomainHost().Set(host);
    if (!host || host->LoopbackFlag()) return false;
    if (int verdict = CurrentVerdict(*host)) {
        cookie.SetB(CookieWaitItem::kCheckNeeded | CookieWaitItem::kCheckRunning, false);
        return verdict == 2;
    }
    // A cookie of a domain that another cookie checks waits for that
    // check's verdict.
    if (IsDomainChecked(host)) {
        // kCheckNeeded stays set, so each later pass comes back here until the verdict is found or
        // this cookie must start a check itself.
        cookie.SetB(CookieWaitItem::kCheckRunning, true);
        return true;
    }
    return cookie.StartDomainCheck() != 0;
}

void CookieStore::ProcessWaitingCookies() {
    ListLink* link = waiting_.First();
    while (link) {
        auto* cookie = static_cast<CookieWaitItem*>(link);
        // The next link is taken first, since the cookie may be deleted below.
        link = link->Next();
        if (cookie->HasB(CookieWaitItem::kRejected)) {
            delete cookie;
        } else if (!cookie->HasB(CookieWaitItem::kCheckNeeded)) {
            // Expired cookies that need no check are applied in this first loop, so removals come
            // before the second loop adds cookies that may cause an eviction.
            if (cookie->HasA(CookieWaitItem::kExpired)) StoreAndDelete(cookie);
        } else if (!cookie->IsChecking() && !PrepareDomainCheck(*cookie)) {
            delete cookie;
        }
    }
    link = waiting_.First();
    while (link) {
        auto* cookie = static_cast<CookieWaitItem*>(link);
        link = link->Next();
        // Flags may have changed in the first loop: a cookie that found verdict 2 there has lost
        // kCheckNeeded and is stored now. One still waiting for a check matches neither test and
        // stays listed.
        if (cookie->HasB(CookieWaitItem::kRejected)) delete cookie;
        else if (!cookie->HasB(CookieWaitItem::kCheckNeeded)) StoreAndDelete(cookie);
    }
}

}  // namespace velka
