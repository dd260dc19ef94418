#pragma once

#include <string_view>

namespace velka {

class UrlHandle;

// An origin of no identity: that of a data: address, which no other
// equals.
inline constexpr unsigned kOpaqueOriginOfUrl = ~0U;

// Where a document comes from, as the same-origin test compares it: the
// host name (empty without one), the URL type and the port. A data:
// document has an opaque origin instead: its runtime's own number, shared
// only with the empty windows it opens.
struct DomOrigin {
    std::u16string_view host;
    int url_type = 36;
    int port = 0;
    // 0 unless opaque: a runtime's number, or kOpaqueOriginOfUrl.
    unsigned opaque = 0;
};

// The same-origin test: opaque origins equal only the same runtime's
// number; otherwise the host names equal (an empty one also equals
// "localhost"), then the ports (0 counts as 80 for a URL of type 0, http),
// then the URL types.
[[nodiscard]] bool IsSameDomOrigin(const DomOrigin& first, const DomOrigin& second);

// The origin of an address (the address it was moved to, when its load
// moved it); host text kept in storage. A data: address has the opaque
// origin of no identity.
[[nodiscard]] DomOrigin DomOriginOfUrl(const UrlHandle& url, std::u16string& storage);
// The test between two addresses: one address has its own origin, even a
// data: one.
[[nodiscard]] bool DomSameOriginUrls(const UrlHandle& first, const UrlHandle& second);

}  // namespace velka
