#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/containers/list_tree_node.h"
#include "url/records/url_allocated.h"

namespace velka {

class Cookie;
class CookiePath;

// One label of a cookie domain with the path tree of the cookies filed
// under the domain it ends. The root has no name; its children are the
// top-level labels, and a host made only of digits and dots is one
// top-level node of its own. Children stay sorted by the case-insensitive
// URL-key order of their labels.
class CookieDomain : public ListTreeNode, public UrlAllocated {
public:
    // A node for the label with an empty path tree; null, or -2 thrown by
    // the throwing twin, when out of memory.
    static CookieDomain* Create(std::string_view label);
    static CookieDomain* CreateOrThrow(std::string_view label);
    // Deletes the path tree and the child domains and leaves the parent.
    ~CookieDomain() override;

    const std::string& Name() const { return name_; }
    CookiePath& Paths() { return *paths_; }
    CookieDomain* ParentDomain() const { return static_cast<CookieDomain*>(Parent()); }
    CookieDomain* FirstChildDomain() const { return static_cast<CookieDomain*>(FirstChild()); }
    CookieDomain* NextSiblingDomain() const { return static_cast<CookieDomain*>(NextSibling()); }
    bool IsTopLevel() const { return ParentDomain() && !ParentDomain()->ParentDomain(); }

    // The child of the label (any case), or null; the throwing twin makes
    // and files a missing one.
    CookieDomain* FindChild(std::string_view label) const;
    CookieDomain* FindOrCreateChild(std::string_view label);

    // The path node of a host and a path, searched from this node by the
    // host's labels from the last. With create the missing nodes are made
    // (throws when out of memory); without it a missing label clears exact
    // and the path is looked up in the deepest domain found. domain is the
    // domain node of the answer; directory as CookiePath::FindPath.
    CookiePath* FindPath(std::string_view host, const char* path, bool& exact, bool create, CookieDomain*& domain,
                         bool& directory);

    // The cookie to evict from this node's path tree (with own_only) or
    // from the trees of this node and every domain below it: the one sent
    // longest ago, not after the time limit (a later one wins a tie), else
    // the first never sent; protected cookies never. Cookies that expired by
    // now are deleted on the way. Null when there is none.
    Cookie* FindEvictionCandidate(std::uint32_t time_limit, std::uint32_t now, bool own_only);

    // Evicts candidates of this node and the domains below it while its own
    // path tree holds more than limit cookies.
    void EvictDownTo(int limit, std::uint32_t now);

    // Cookies of this node's own path tree.
    int CountCookies() const;

    explicit CookieDomain(std::string_view label) : name_(label) {}

private:
    [[nodiscard]] int Init();
    // The last child whose label is not after the label; equal tells
    // whether it has the label.
    CookieDomain* LastChildNotAfter(const std::string& label, bool& equal) const;

    std::string name_;
    CookiePath* paths_ = nullptr;
};

}  // namespace velka
