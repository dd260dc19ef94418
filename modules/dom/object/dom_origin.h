#pragma once

#include <string_view>

namespace velka {

class UrlHandle;

// Where a document comes from, as the same-origin test compares it: the
// host name (empty without one), the URL type and the port.
struct DomOrigin {
    std::u16string_view host;
    int url_type = 36;
    int port = 0;
};

// The same-origin test: the host names equal (an empty one also equals
// "localhost"), then the ports (0 counts as 80 for a URL of type 0, http),
// then the URL types.
[[nodiscard]] bool IsSameDomOrigin(const DomOrigin& first, const DomOrigin& second);

// The origin of an address (the address it was moved to, when its load
// moved it); host text kept in storage.
[[nodiscard]] DomOrigin DomOriginOfUrl(const UrlHandle& url, std::u16string& storage);
// The test between two addresses.
[[nodiscard]] bool DomSameOriginUrls(const UrlHandle& first, const UrlHandle& second);

}  // namespace velka
