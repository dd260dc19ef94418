#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/containers/list_head.h"
#include "core/containers/list_tree_node.h"
#include "url/records/url_allocated.h"

namespace velka {

class Cookie;
class CookieWaitItem;

// One segment of a cookie path: the cookies whose path ends here, in the
// order they were stored, and the longer paths below it. Children stay
// sorted by the case-sensitive URL-key order of their names.
class CookiePath : public ListTreeNode, public UrlAllocated {
public:
    // A node for the segment (empty for a root); null, or -2 thrown by the
    // throwing twin, when out of memory.
    static CookiePath* Create(std::string_view segment);
    static CookiePath* CreateOrThrow(std::string_view segment);
    // Deletes the cookies and the child nodes and leaves the parent.
    ~CookiePath() override;

    const std::string& Name() const { return name_; }
    ListHead& Cookies() { return cookies_; }
    const ListHead& Cookies() const { return cookies_; }
    // Deletes every cookie and every child node; with free_name the name is
    // emptied too.
    void Clear(bool free_name);

    // The node of a path text (without its leading "/"; segments end at "/"
    // or "?", and a "?" ends the path). With create the missing nodes are
    // made (throws when out of memory); without it the deepest existing node
    // is answered, where a child whose name is a leading part of the segment
    // also matches and ends the search. directory is set when the answer is
    // the node of the last segment matched in whole and the text went on
    // with "/" after it.
    CookiePath* FindPath(const char* path, bool create, bool& directory);
    // The nearest earlier sibling whose name is a leading part of this
    // node's name or equal to it; null when there is none.
    CookiePath* NextMatchingSibling() const;
    // The child of the segment, made and filed when missing (throws when out
    // of memory).
    CookiePath* FindOrCreateChild(std::string_view segment);
    CookiePath* ParentPath() const;
    CookiePath* FirstChildPath() const { return static_cast<CookiePath*>(FirstChild()); }
    CookiePath* NextSiblingPath() const { return static_cast<CookiePath*>(NextSibling()); }

    // Applies a pending cookie to this node: the stored cookie of the same
    // name leaves; with add its cross-site bit and marks carry over to the
    // pending cookie when that has none, and a new cookie is appended unless
    // the pending one has expired by now. Answers the new cookie, or null.
    // Throws when out of memory.
    Cookie* AddCookie(CookieWaitItem& pending, bool add, std::uint32_t now, std::uint32_t& count);

    // Cookies of this node and of every node below it.
    int CountCookies() const;

    explicit CookiePath(std::string_view segment) : name_(segment) {}

private:
    // The child named by the segment, else the last child whose name is a
    // leading part of it (partial set); null when neither exists.
    CookiePath* FindMatchingChild(std::string_view segment, bool& partial) const;

    std::string name_;
    ListHead cookies_;
};

}  // namespace velka
