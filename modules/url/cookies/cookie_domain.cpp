/*
 * Files cookies by host in a tree of domain labels, each node owning one path tree, and picks the
 * cookies to evict. A lookup goes down the tree one label at a time from the end of the host and
 * finishes in the path tree of the node it reaches. Eviction walks those same trees and deletes
 * expired cookies as it goes, so a cookie pointer held across an eviction search may no longer be
 * valid.
 */
#include "url/cookies/cookie_domain.h"

#include <memory>

#include "core/status.h"
#include "core/url/url_keys.h"
#include "url/cookies/cookie.h"
#include "url/cookies/cookie_path.h"

namespace velka {

namespace {

bool IsDigitsAndDots(std::string_view host) {
    return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

// The candidate search over one path tree: deletes expired cookies and
// keeps the best candidate so far.
struct EvictionSearch {
    std::uint32_t time_limit;
    std::uint32_t now;
    Cookie* oldest_sent = nullptr;
    Cookie* first_unsent = nullptr;

    void Walk(CookiePath& node) {
        ListLink* link = node.Cookies().First();
        while (link) {
            auto* cookie = static_cast<Cookie*>(link);
            // Read before the cookie can be deleted, since the delete unlinks it.
            link = link->Next();
            const CookieFields& fields = cookie->Fields();
            if (fields.IsExpired(now)) {
                delete cookie;
                continue;
            }
            // Comes after the expiry test, so protection does not save an expired cookie.
            if (cookie->Has(Cookie::kProtected)) continue;
            if (fields.last_used == 0) {
                if (!first_unsent) first_unsent = cookie;
            } else if (fields.last_used <= time_limit &&
                       (!oldest_sent || fields.last_used <= oldest_sent->Fields().last_used)) {
                // With a limit of 40 and last uses of 50, 30 and 30, the 50 is passed over and the
                // second 30 replaces the first.
                oldest_sent = cookie;
            }
        }
        for (CookiePath* child = node.FirstChildPath(); child; child = child->NextSiblingPath()) Walk(*child);
    }
    void WalkDomains(CookieDomain& domain) {
        Walk(domain.Paths());
        for (CookieDomain* child = domain.FirstChildDomain(); child; child = child->NextSiblingDomain())
            WalkDomains(*child);
    }
};

}  // namespace

CookieDomain* CookieDomain::Create(std::string_view label) {
    CookieDomain* node = NewOrNull<CookieDomain>(label);
    if (node && node->Init() < 0) {
        delete node;
        return nullptr;
    }
    return node;
}

CookieDomain* CookieDomain::CreateOrThrow(std::string_view label) {
    CookieDomain* node = Create(label);
    if (!node) ThrowStatus(kStatusOutOfMemory);
    return node;
}

int CookieDomain::Init() {
    paths_ = CookiePath::Create({});
    return paths_ ? kStatusOk : kStatusOutOfMemory;
}

CookieDomain::~CookieDomain() {
    Children().DeleteAll();
    delete paths_;
    Unlink();
}

CookiePath* CookieDomain::FindPath(std::string_view host, const char* path, bool& exact, bool create,
                                   CookieDomain*& domain, bool& directory) {
    CookieDomain* node = this;
    for (;;) {
        domain = node;
        if (host.empty()) return node->paths_->FindPath(path, create, directory);
        std::string_view label;
        std::string_view rest;
        std::size_t dot = host.rfind('.');
        if (!node->ParentDomain() && IsDigitsAndDots(host)) {
            label = host;
        } else {
            label = host.substr(dot == std::string_view::npos ? 0 : dot + 1);
            if (dot != std::string_view::npos) rest = host.substr(0, dot);
        }
        CookieDomain* child = create ? node->FindOrCreateChild(label) : node->FindChild(label);
        if (!child) {
            // Cleared here and set nowhere in the search, so the caller must pass it in as true.
            exact = false;
            return node->paths_->FindPath(path, false, directory);
        }
        node = child;
        host = rest;
    }
}

// Walks back from the last child. For "mil" among com, net and org it passes org and net and
// returns com with equal false, the place after which a new node belongs. Null means the label
// goes first.
CookieDomain* CookieDomain::LastChildNotAfter(const std::string& label, bool& equal) const {
    auto* child = static_cast<CookieDomain*>(LastChild());
    int order = 1;
    while (child && (order = CompareUrlKeysNoCase(child->name_.c_str(), label.c_str())) > 0)
        child = static_cast<CookieDomain*>(child->PrevSibling());
    equal = child && order == 0;
    return child;
}

CookieDomain* CookieDomain::FindChild(std::string_view label) const {
    bool equal = false;
    CookieDomain* child = LastChildNotAfter(std::string(label), equal);
    return equal ? child : nullptr;
}

CookieDomain* CookieDomain::FindOrCreateChild(std::string_view label) {
    bool equal = false;
    CookieDomain* child = LastChildNotAfter(std::string(label), equal);
    if (equal) return child;
    std::unique_ptr<CookieDomain> created(CreateOrThrow(label));
    if (child) created->InsertAfter(child);
    else created->PrependTo(&Children());
    return created.release();
}

Cookie* CookieDomain::FindEvictionCandidate(std::uint32_t time_limit, std::uint32_t now, bool own_only) {
    EvictionSearch search{time_limit, now};
    if (own_only) search.Walk(*paths_);
    else search.WalkDomains(*this);
    return search.oldest_sent ? search.oldest_sent : search.first_unsent;
}

void CookieDomain::EvictDownTo(int limit, std::uint32_t now) {
    // The count covers this node's own path tree, but a victim may come from a domain below, so a
    // pass can leave the count as it was. Each full pass deletes a cookie, so the loop still ends.
    while (CountCookies() > limit) {
        Cookie* victim = FindEvictionCandidate(now, now, false);
        if (!victim) return;
        delete victim;
    }
}

int CookieDomain::CountCookies() const {
    return paths_->CountCookies();
}

}  // namespace velka
