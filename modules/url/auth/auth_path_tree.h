#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "core/text/byte_string.h"
#include "url/records/url_allocated.h"

namespace velka {

class CookiePath;

// An item of a node of a host's authentication path tree: under this
// directory the realm protects (port, kind, URL type).
class AuthRealmEntry : public ListLink, public UrlAllocated {
public:
    ~AuthRealmEntry() override { Unlink(); }

    ByteString realm;
    int type = 0;
    std::uint16_t port = 0;
    int url_type = 0;
};

// Per host and URL type, which realm protects which directory: a tree of
// path nodes (one component each, children in ascending byte order of
// their names) whose items are AuthRealmEntry records.
class AuthPathTree {
public:
    // The node of the path below the node (components end at "/"; a null
    // or empty path is the node itself). Without create the deepest node
    // that exists on the path; with create the missing nodes are made, and
    // null when one cannot be (the nodes made so far stay).
    static CookiePath* FindPath(CookiePath* node, const char* path, bool create);
    // The node's first entry of the port and URL type whose kind without
    // the proxy bit is the type (any kind for type 0); null when none.
    static AuthRealmEntry* FindCredential(CookiePath* node, std::uint16_t port, int type, int url_type);
    // Without replace the matching entry (or null); with replace the
    // matching entry leaves and a new one with a copy of the realm is
    // appended (null when it cannot be made).
    static AuthRealmEntry* AddCredential(CookiePath* node, std::uint16_t port, const char* realm, int type,
                                         int url_type, bool replace);
};

}  // namespace velka
