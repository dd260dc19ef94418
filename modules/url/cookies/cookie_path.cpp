/*
 * Keeps cookies in a tree with one node per path segment. FindPath walks down a path, making nodes
 * on request, and AddCookie replaces or removes a cookie at the node reached. For sending, the
 * walk goes back up through NextMatchingSibling and ParentPath. Lookups rely on siblings being
 * sorted by CompareUrlKeys, an order FindOrCreateChild maintains.
 */
#include "url/cookies/cookie_path.h"

#include <cstring>
#include <memory>

#include "core/containers/compare_url_keys.h"
#include "core/status.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_wait_item.h"

namespace velka {

namespace {

// True when the first name is a leading part of the second or equal to it.
bool IsLeadingPart(const std::string& part, std::string_view name) {
    return part.size() <= name.size() && name.compare(0, part.size(), part) == 0;
}

}  // namespace

CookiePath* CookiePath::Create(std::string_view segment) {
    return NewOrNull<CookiePath>(segment);
}

CookiePath* CookiePath::CreateOrThrow(std::string_view segment) {
    CookiePath* node = Create(segment);
    if (!node) ThrowStatus(kStatusOutOfMemory);
    return node;
}

CookiePath::~CookiePath() {
    Clear(false);
    Unlink();
}

void CookiePath::Clear(bool free_name) {
    // Deleting a child runs its own destructor, which clears the nodes below it in turn.
    cookies_.DeleteAll();
    Children().DeleteAll();
    if (free_name) name_.clear();
}

CookiePath* CookiePath::ParentPath() const {
    return static_cast<CookiePath*>(Parent());
}

CookiePath* CookiePath::FindOrCreateChild(std::string_view segment) {
    const std::string name(segment);
    auto* child = static_cast<CookiePath*>(LastChild());
    // The search runs from the last child back to the first one not sorted after the name. With
    // children a and c, "b" passes c, stops at a and goes in after it; if no child sorts earlier,
    // the new node goes first.
    int order = 1;
    while (child && (order = CompareUrlKeys(child->name_.c_str(), name.c_str())) > 0)
        child = static_cast<CookiePath*>(child->PrevSibling());
    if (child && order == 0) return child;
    std::unique_ptr<CookiePath> created(CreateOrThrow(segment));
    if (child) created->InsertAfter(child);
    else created->PrependTo(&Children());
    return created.release();
}

CookiePath* CookiePath::FindMatchingChild(std::string_view segment, bool& partial) const {
    const std::string name(segment);
    CookiePath* prefix = nullptr;
    for (auto* child = static_cast<CookiePath*>(LastChild()); child;
         child = static_cast<CookiePath*>(child->PrevSibling())) {
        int order = CompareUrlKeys(child->name_.c_str(), name.c_str());
        if (order == 0) {
            partial = false;
            return child;
        }
        // The strict size test leaves whole names to the comparison above. For "guide" a child
        // "gui" is remembered while the search for an exact match goes on.
        if (!prefix && child->name_.size() < name.size() && IsLeadingPart(child->name_, name)) prefix = child;
        // From here back the children sort before the name, so an exact match is no longer
        // possible; without a prefix the search still continues for one.
        if (order < 0 && prefix) break;
    }
    partial = prefix != nullptr;
    return prefix;
}

CookiePath* CookiePath::FindPath(const char* path, bool create, bool& directory) {
    directory = false;
    CookiePath* node = this;
    const char* p = path ? path : "";
    while (*p && *p != '?') {
        std::size_t length = std::strcspn(p, "/?");
        std::string_view segment(p, length);
        bool partial = false;
        CookiePath* child = create ? node->FindOrCreateChild(segment) : node->FindMatchingChild(segment, partial);
        // directory keeps its value from the step before: with only a node "docs", the path
        // "docs/x" answers that node with directory true.
        if (!child) return node;
        node = child;
        p += length;
        if (partial) {
            directory = false;
            return node;
        }
        // An empty segment, as in "a//b", still moves on, because a "/" must be standing here.
        directory = *p == '/';
        if (directory) ++p;
    }
    return node;
}

CookiePath* CookiePath::NextMatchingSibling() const {
    for (auto* sibling = static_cast<CookiePath*>(PrevSibling()); sibling;
         sibling = static_cast<CookiePath*>(sibling->PrevSibling())) {
        if (IsLeadingPart(sibling->name_, name_)) return sibling;
    }
    return nullptr;
}

Cookie* CookiePath::AddCookie(CookieWaitItem& pending, bool add, std::uint32_t now, std::uint32_t& count) {
    Cookie* old = nullptr;
    for (ListLink* link = cookies_.First(); link; link = link->Next()) {
        auto* cookie = static_cast<Cookie*>(link);
        if (cookie->Fields().name == pending.Fields().name) {
            old = cookie;
            break;
        }
    }
    // Owns the old cookie so that it is deleted on the early return as well.
    std::unique_ptr<Cookie> removed(old);
    if (!add) return nullptr;
    if (old) {
        // These bits must be copied before the old cookie is freed.
        if (old->Has(Cookie::kCrossSite)) pending.SetB(CookieWaitItem::kCrossSite, true);
        if (old->Marks() & Cookie::kMark1) pending.SetB(CookieWaitItem::kPasswordMark1, true);
        if (old->Marks() & Cookie::kMark2) pending.SetB(CookieWaitItem::kPasswordMark2, true);
    }
    removed.reset();
    // By now the old cookie is gone, so an expired pending cookie works as a removal.
    if (pending.Fields().IsExpired(now)) return nullptr;
    Cookie* cookie = Cookie::CreateFromPending(pending, count);
    // A replaced cookie moves to the end of the node's order, and so of the header.
    cookie->AppendTo(&cookies_);
    return cookie;
}

int CookiePath::CountCookies() const {
    int total = cookies_.Count();
    for (auto* child = FirstChildPath(); child; child = child->NextSiblingPath()) total += child->CountCookies();
    return total;
}

}  // namespace velka
