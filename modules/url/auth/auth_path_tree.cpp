/*
 * Keeps authentication realms in a tree of directories, so that a lookup can end at the deepest
 * known directory of a path. FindPath turns a path into a node; the credential calls then search
 * or change that node's own list. They do not look at parent nodes.
 */
#include "url/auth/auth_path_tree.h"

#include <cstring>
#include <string_view>

#include "core/status.h"
#include "url/auth/auth_element.h"
#include "url/cookies/cookie_path.h"

namespace velka {

CookiePath* AuthPathTree::FindPath(CookiePath* node, const char* path, bool create) {
    if (!node) return nullptr;
    const char* p = path ? path : "";
    while (*p) {
        // A leading slash gives an empty first component, so "/a" and "a" lead to different nodes.
        const std::size_t length = std::strcspn(p, "/");
        const std::string_view component(p, length);
        // The search runs back from the largest name to the first one not above the component: the
        // match, or the sibling the new node goes after. With children a and c, b stops at a.
        CookiePath* child = static_cast<CookiePath*>(node->LastChild());
        int order = 1;
        while (child && (order = std::string_view(child->Name()).compare(component)) > 0) child = static_cast<CookiePath*>(child->PrevSibling());
        if (!child || order != 0) {
            if (!create) return node;
            CookiePath* made = CookiePath::Create(component);
            if (!made) return nullptr;
            if (child) made->InsertAfter(child);
            else made->PrependTo(&node->Children());
            child = made;
        }
        node = child;
        p += length;
        if (*p == '/') ++p;
    }
    return node;
}

AuthRealmEntry* AuthPathTree::FindCredential(CookiePath* node, std::uint16_t port, int type, int url_type) {
    if (!node) return nullptr;
    for (ListLink* link = node->Cookies().First(); link; link = link->Next()) {
        auto* entry = static_cast<AuthRealmEntry*>(link);
        if (entry->port == port && entry->url_type == url_type &&
            (type == kAuthNone || (entry->type & ~kAuthProxyBit) == type))
            return entry;
    }
    return nullptr;
}

AuthRealmEntry* AuthPathTree::AddCredential(CookiePath* node, std::uint16_t port, const char* realm, int type,
                                            int url_type, bool replace) {
    AuthRealmEntry* found = FindCredential(node, port, type, url_type);
    if (!replace) return found;
    // The old entry unlinks itself in its destructor. It goes before the new one is made, so after
    // a failure neither remains.
    delete found;
    auto* entry = NewOrNull<AuthRealmEntry>();
    if (!entry || entry->realm.SetText(realm) != kStatusOk) {
        delete entry;
        return nullptr;
    }
    entry->type = type;
    entry->port = port;
    entry->url_type = url_type;
    entry->AppendTo(&node->Cookies());
    return entry;
}

}  // namespace velka
