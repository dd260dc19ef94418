// The host record's part of authentication: the credentials kept for the
// host and the path trees that say which realm protects which directory.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/status.h"
#include "url/auth/auth_element.h"
#include "url/auth/auth_path_tree.h"
#include "url/cookies/cookie_path.h"
#include "url/hosts/host_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

bool IsServerType(int type) {
    return (type & kAuthProxyBit) == 0;
}

// The element's kind fits the kind asked for: the same, or any scheme of the
// same role when the kind names no scheme.
bool FitsType(int element_type, int type) {
    if ((type & ~kAuthProxyBit) == kAuthNone) return (element_type & kAuthProxyBit) == (type & kAuthProxyBit);
    return element_type == type;
}

bool SameRealm(const char* a, const char* b) {
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The index of the URL type's path tree, -1 for types that keep none.
int TreeIndex(int url_type) {
    return url_type == kUrlTypeHttp ? 0 : url_type == kUrlTypeHttps ? 1 : -1;
}

// The directory of a URL path for the tree: without its leading "/", cut at
// the first "?", "&" or ";" and then at the last "/" (empty for the root).
std::string DirectoryOf(const char* path) {
    std::string text = path ? path : "";
    if (!text.empty() && text[0] == '/') text.erase(0, 1);
    text.erase(std::min(text.find_first_of("?&;"), text.size()));
    const std::size_t slash = text.rfind('/');
    text.erase(slash == std::string::npos ? 0 : slash);
    return text;
}

}  // namespace

void HostRecord::ReleaseAuthentication() {
    auth_proxy_elements_.DeleteAll();
    auth_http_elements_.DeleteAll();
    auth_https_elements_.DeleteAll();
    for (CookiePath*& root : auth_paths_) {
        delete root;
        root = nullptr;
    }
}

ListHead& HostRecord::AuthListFor(int type, int url_type) {
    if (!IsServerType(type)) return auth_proxy_elements_;
    return url_type == kUrlTypeHttps ? auth_https_elements_ : auth_http_elements_;
}

AuthElement* HostRecord::FindAuthElement(const char* realm, std::uint16_t port, const char* path, int url_type,
                                         int type) {
    const bool server = IsServerType(type);
    if (!realm && server && TreeIndex(url_type) >= 0) {
        const std::string directory = DirectoryOf(path);
        for (CookiePath* node = AuthPathTree::FindPath(auth_paths_[TreeIndex(url_type)], directory.c_str(), false);
             node && !realm; node = node->ParentPath()) {
            if (const AuthRealmEntry* entry = AuthPathTree::FindCredential(node, port, type & ~kAuthProxyBit, url_type))
                realm = entry->realm.Text() ? entry->realm.Text() : "";
        }
    }
    if (server && !realm) return nullptr;
    for (ListLink* link = AuthListFor(type, url_type).First(); link; link = link->Next()) {
        auto* element = static_cast<AuthElement*>(link);
        if (!FitsType(element->GetType(), type) || element->GetPort() != port) continue;
        if (server && (element->GetUrlType() != url_type || !SameRealm(element->GetRealm(), realm))) continue;
        if (!server && realm && !SameRealm(element->GetRealm(), realm)) continue;
        return element;
    }
    return nullptr;
}

int HostRecord::AddAuthElement(AuthElement* element, const char* path) {
    if (!element) return kStatusOk;
    const int type = element->GetType();
    const int url_type = element->GetUrlType();
    const std::uint16_t port = element->GetPort();
    ListHead& list = AuthListFor(type, url_type);
    bool alias_of_listed = false;
    for (ListLink* link = list.First(); link;) {
        auto* listed = static_cast<AuthElement*>(link);
        link = link->Next();
        if (listed == element || listed->GetType() != type || listed->GetPort() != port ||
            listed->GetUrlType() != url_type || !SameRealm(listed->GetRealm(), element->GetRealm()))
            continue;
        if (element->GetTargetId() == listed->Id()) {
            alias_of_listed = true;
            continue;
        }
        // A credential takes its aliases with it, which may stand further
        // on in this list: the walk starts again.
        delete listed;
        link = list.First();
    }
    // Copied before a surplus alias goes.
    std::string realm = element->GetRealm() ? element->GetRealm() : "";
    if (alias_of_listed) delete element;
    else if (!element->Head()) element->AppendTo(&list);
    const int index = TreeIndex(url_type);
    if (!IsServerType(type) || realm.empty() || index < 0) return kStatusOk;
    if (!auth_paths_[index] && !(auth_paths_[index] = CookiePath::Create(""))) return kStatusOutOfMemory;
    const std::string directory = DirectoryOf(path);
    CookiePath* node = AuthPathTree::FindPath(auth_paths_[index], directory.c_str(), true);
    if (!node || !AuthPathTree::AddCredential(node, port, realm.c_str(), type, url_type, true))
        return kStatusOutOfMemory;
    return kStatusOk;
}

int HostRecord::ForwardAuthenticationInfo(std::uint32_t id, const HeaderParameterList& header) {
    for (ListHead* list : {&auth_proxy_elements_, &auth_http_elements_, &auth_https_elements_}) {
        for (ListLink* link = list->First(); link; link = link->Next()) {
            auto* element = static_cast<AuthElement*>(link);
            if (element->Id() == id) return element->ProcessAuthenticationInfo(header);
        }
    }
    return kStatusOk;
}

}  // namespace velka
