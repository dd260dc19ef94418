/*
 * Keeps the cookies in a tree of domains and paths below root_, which Init must create before the
 * store is used. New cookies are queued in waiting_, and the pass over that list hands those that
 * are ready to StoreAndDelete, which applies them to the tree. Storing marks the store as changed
 * and then applies the limits per domain and for the whole tree.
 */
#include "url/cookies/cookie_store.h"

#include <memory>

#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_clock.h"
#include "url/cookies/cookie_domain.h"
#include "url/cookies/cookie_path.h"
#include "url/cookies/cookie_wait_item.h"

namespace velka {

int CookieStore::Create(CookieStore*& out) {
    return CreateInitialised(out, [](CookieStore& store) { return store.Init(); });
}

int CookieStore::Init() {
    root_ = CookieDomain::Create({});
    return root_ ? kStatusOk : kStatusOutOfMemory;
}

CookieStore::~CookieStore() {
    waiting_.DeleteAll();
    delete root_;
}

int CookieStore::Mode() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetNetworkPrefs().enable_cookies : 3;
}

bool CookieStore::TracksPasswordUse() {
    return GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefTrackPasswordCookieUsage) != 0;
}

std::u16string CookieStore::Folder() const {
    if (!folder_.empty()) return folder_;
    const velka::Folder* data = GetFolder(kFolderData);
    return data && data->IsSet() ? std::u16string(data->GetPath().Text()) : std::u16string();
}

void CookieStore::StoreCookie(CookieWaitItem& pending) {
    changed_ = true;
    bool exact = true;
    bool directory = false;
    CookieDomain* domain = nullptr;
    CookiePath* node = root_->FindPath(pending.Domain(), pending.Path().c_str(), exact, true, domain, directory);
    pending.SetB(CookieWaitItem::kDirectoryPath, directory);
    std::uint32_t now = CookieNow();
    // The second argument is false for an expired cookie. When no cookie comes back, nothing grew
    // and the limits need no test.
    Cookie* added = node->AddCookie(pending, !pending.HasA(CookieWaitItem::kExpired), now, count_);
    if (!added) return;
    // The new cookie is never its own victim: it counts as sent after now.
    added->Fields().last_used = now + 1;
    EvictOverLimit(*domain);
    // The cookie is used again here, so the eviction above must not have deleted it. Its later
    // time only serves that eviction.
    added->Fields().last_used = 0;
}

void CookieStore::EvictOverLimit(CookieDomain& node) {
    auto node_over = [&] { return node.CountCookies() > kMaxCookiesPerDomain; };
    auto over = [&] { return count_ > kMaxCookies || node_over(); };
    if (!over()) return;
    std::uint32_t now = CookieNow();
    // With 31 cookies in the node the victim is sought there first; with 301 in all and 12 in the
    // node, the search starts at the root. The limits are tested again before the one victim is
    // deleted.
    Cookie* victim = node_over() ? node.FindEvictionCandidate(now, now, true) : nullptr;
    if (!victim) victim = root_->FindEvictionCandidate(now, now, false);
    if (victim && over()) delete victim;
}

void CookieStore::StoreAndDelete(CookieWaitItem* pending) {
    std::unique_ptr<CookieWaitItem> owned(pending);
    // The item leaves its list first, and owned deletes it even when storing throws.
    pending->Unlink();
    StoreCookie(*pending);
}

void CookieStore::QueueAndProcess(ListHead& pending) {
    waiting_.TakeAll(&pending);
    ProcessWaitingCookies();
}

void CookieStore::ClearCookies() {
    // Loaded first, so that a later first read cannot bring the old cookies back.
    EnsureCookiesLoaded();
    root_->Children().DeleteAll();
    root_->Paths().Clear(false);
    read_ = true;
    WriteCookieFile();
}

}  // namespace velka
