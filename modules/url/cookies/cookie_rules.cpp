/*
 * Decides whether a received cookie may have the domain, path and ports it asks for, and writes
 * the accepted values and flags into the pending item. The Apply functions answer false when the
 * cookie must be dropped, possibly after changing the item. The cookie's version has to be set
 * before ApplyDomainRules, since versions 0 and 1 follow different rules. Domains are filed
 * without leading dots and paths without their leading slash, the form used for lookup.
 */
#include "url/cookies/cookie_rules.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "url/cookies/cookie_wait_item.h"

namespace velka {

namespace {

// The colons on both sides make a search match whole labels only, so "co" is not found inside
// "com".
constexpr char kGenericTopLevelDomains[] = ":com:net:org:edu:gov:mil:int:";
constexpr std::size_t kLongestGenericLabel = 5;

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool ConsistsOf(std::string_view text, const char* characters) {
    return text.find_first_not_of(characters) == std::string_view::npos;
}

// The leading decimal digits of an item of a port list (0 for none, large
// numbers kept above the port range).
long LeadingNumber(std::string_view item) {
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    long value = 0;
    for (char c : item) {
        if (c < '0' || c > '9') break;
        // The cap stops long numbers from overflowing while keeping them above 65535, so that
        // ReadPortList drops them.
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    return value;
}

// Domain rules for a host of one label that is not a number: the cookie is
// filed one level below "local".
bool ApplySingleLabelRules(CookieWaitItem& cookie, std::string_view host, std::string_view domain, bool exact_server) {
    std::string local_host = std::string(host) + ".local";
    if (cookie.Fields().version == 0) {
        // Version 0 must name the host itself, in the same case. For the host "intranet" the
        // cookie is filed under "intranet.local".
        if (domain != host) return false;
        cookie.Domain() = local_host;
        cookie.SetA(CookieWaitItem::kHostOnly, true);
    } else {
        if (!EqualNoCase(domain, "local") && !EqualNoCase(domain, local_host)) return false;
        if (exact_server) {
            cookie.Domain() = local_host;
            cookie.SetA(CookieWaitItem::kHostOnly, true);
        } else {
            // With "local" as the domain the cookie is shared by the one-label hosts, so it is not
            // host-only.
            cookie.Domain() = domain;
        }
    }
    cookie.SetA(CookieWaitItem::kDomainAccepted, true);
    return true;
}

// Whether a domain above the host may take the cookie: false to reject;
// otherwise a domain that is not plainly a real one marks the cookie for
// the domain check.
bool AcceptParentDomain(CookieWaitItem& cookie, std::string_view host, std::string_view domain) {
    // This test also keeps the subtraction below from wrapping around.
    if (host.size() <= domain.size()) return false;
    std::size_t above = host.size() - domain.size() - 1;
    if (host[above] != '.' || !EqualNoCase(host.substr(above + 1), domain)) return false;
    bool is_parent = host.substr(0, above).find('.') == std::string_view::npos;
    if (is_parent) {
        // "example.com" leaves "com", a generic label, and passes. "co.uk" leaves "uk", which may
        // mean a domain shared by many owners, so the cookie is marked for the check.
        // "example.co.uk" leaves "co.uk", which has a dot, and passes.
        std::string_view after_first_dot = domain.substr(domain.find('.') + 1);
        if (after_first_dot.find('.') == std::string_view::npos && !IsGenericTopLevelDomain(after_first_dot))
            cookie.SetB(CookieWaitItem::kCheckNeeded, true);
        return true;
    }
    // The domain lies two or more levels above the host here. Under a generic label it is
    // accepted; elsewhere version 1 is refused and version 0 has to be checked.
    if (IsGenericTopLevelDomain(domain.substr(domain.rfind('.') + 1))) return true;
    if (cookie.Fields().version >= 1) return false;
    cookie.SetB(CookieWaitItem::kCheckNeeded, true);
    return true;
}

}  // namespace

bool IsGenericTopLevelDomain(std::string_view label) {
    if (label.empty() || label.size() > kLongestGenericLabel) return false;
    std::string enclosed = ":";
    for (char c : label) enclosed += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    enclosed += ':';
    return std::strstr(kGenericTopLevelDomains, enclosed.c_str()) != nullptr;
}

bool ApplyDomainRules(CookieWaitItem& cookie, std::string_view host, std::string_view domain_attribute, int mode) {
    bool exact_server = mode == 2 || mode == 5;
    bool all_digits = ConsistsOf(host, "0123456789");
    // A host made only of digits is an address, not a local name, and gets no ".local".
    bool single_label = host.find('.') == std::string_view::npos && !all_digits;
    if (domain_attribute.empty()) {
        cookie.Domain() = std::string(host) + (single_label ? ".local" : "");
        cookie.SetA(CookieWaitItem::kHostOnly, true);
        return true;
    }
    std::string_view domain = domain_attribute;
    while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
    if (domain.empty()) return false;
    if (single_label) return ApplySingleLabelRules(cookie, host, domain, exact_server);
    // A dotless domain such as "com" would cover far too many hosts.
    if (domain.find('.') == std::string_view::npos) return false;
    if (EqualNoCase(domain, host)) {
        // Naming the host itself normally opens the cookie to hosts below it too; exact-server
        // modes prevent that.
        if (exact_server) cookie.SetA(CookieWaitItem::kHostOnly, true);
    } else {
        // A numeric address has no domains above it.
        if (exact_server || ConsistsOf(host, "0123456789.")) return false;
        if (!AcceptParentDomain(cookie, host, domain)) return false;
    }
    cookie.Domain() = domain;
    cookie.SetA(CookieWaitItem::kDomainAccepted, true);
    return true;
}

bool ApplyPathRules(CookieWaitItem& cookie, std::string_view url_path, std::string_view path_attribute) {
    while (!path_attribute.empty() && (path_attribute.front() == ' ' || path_attribute.front() == '\t'))
        path_attribute.remove_prefix(1);
    std::string_view path;
    if (!path_attribute.empty()) {
        // This is a plain text comparison, not one by segments: "/doc" is accepted for the URL
        // path "/docs/a".
        bool leading = url_path.empty() ? path_attribute == "/"
                                        : url_path.substr(0, path_attribute.size()) == path_attribute;
        if (!leading) return false;
        cookie.SetA(CookieWaitItem::kPathAccepted, true);
        path = path_attribute.substr(1);
        path = path.substr(0, path.find_first_of(";#"));
    } else {
        path = url_path.empty() ? url_path : url_path.substr(1);
        // The query is cut off before the last slash is sought, so "/a/b?c/d" gives "a/" and not
        // "a/b?c/". A path like "/index" gives the empty root path.
        path = path.substr(0, path.find_first_of(";#?"));
        std::size_t slash = path.rfind('/');
        path = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    }
    cookie.Path() = path;
    // FindPath reaches the same node for "docs" and "docs/", so this bit carries the difference to
    // CollectCookies.
    cookie.SetB(CookieWaitItem::kDirectoryPath, !path.empty() && path.back() == '/');
    return true;
}

std::vector<std::uint16_t> ReadPortList(std::string_view text) {
    std::vector<std::uint16_t> ports;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = std::min(text.find(',', start), text.size());
        long port = LeadingNumber(text.substr(start, comma - start));
        // Items without a number read as 0 and are dropped here: "80, 8080,x" gives 80 and 8080.
        if (port >= 1 && port <= 65535) ports.push_back(static_cast<std::uint16_t>(port));
        start = comma + 1;
    }
    // The binary search in ApplyPortRules needs sorted ports.
    std::sort(ports.begin(), ports.end());
    return ports;
}

bool ApplyPortRules(CookieWaitItem& cookie, std::string_view port_attribute, int request_port) {
    CookieFields& fields = cookie.Fields();
    fields.port_text = port_attribute;
    fields.ports = ReadPortList(port_attribute);
    // A list without a usable port restricts the cookie to the port of this request.
    if (fields.ports.empty()) fields.ports.push_back(static_cast<std::uint16_t>(request_port));
    // The request's own port must be in the list: "8080,443" is accepted from port 443 and refused
    // from port 80.
    return std::binary_search(fields.ports.begin(), fields.ports.end(), request_port);
}

}  // namespace velka
