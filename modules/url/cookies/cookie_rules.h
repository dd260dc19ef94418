#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velka {

class CookieWaitItem;

// 1 when the label is one of the generic top-level domains com, net, org,
// edu, gov, mil and int (any case); 0 for every other label and the empty
// one.
bool IsGenericTopLevelDomain(std::string_view label);

// The acceptance rules of one pending cookie sent by a URL. Each answers
// false when the cookie is rejected.

// The domain of a cookie from an http or https host: the host itself (host
// only) without a Domain attribute, else the attribute's domain when the
// host lies in it, waiting for a domain check when the domain is not
// plainly a real one. mode is the cookie mode of "Enable Cookies".
bool ApplyDomainRules(CookieWaitItem& cookie, std::string_view host, std::string_view domain_attribute, int mode);

// The path: the Path attribute when it is a leading part of the URL's path,
// else the folder of the URL's path. url_path starts with "/" (empty when
// the URL has none).
bool ApplyPathRules(CookieWaitItem& cookie, std::string_view url_path, std::string_view path_attribute);

// The ports 1 to 65535 of a comma-separated list, sorted ascending; other
// items are passed over.
std::vector<std::uint16_t> ReadPortList(std::string_view text);

// The port list of an RFC 2965 Port attribute, which must hold the request
// port.
bool ApplyPortRules(CookieWaitItem& cookie, std::string_view port_attribute, int request_port);

}  // namespace velka
