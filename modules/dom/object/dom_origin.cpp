/*
 * Decides whether two addresses or documents share an origin. DomOriginOfUrl reduces an address to
 * host, type, port and opaque number, and IsSameDomOrigin compares two such records;
 * DomSameOriginUrls joins both steps.
 */
#include "dom/object/dom_origin.h"

#include <string>

#include "url/names/url_name.h"
#include "url/names/url_type.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

int EffectivePort(const DomOrigin& origin) {
    return origin.port == 0 && origin.url_type == kUrlTypeHttp ? 80 : origin.port;
}

}  // namespace

bool IsSameDomOrigin(const DomOrigin& first, const DomOrigin& second) {
    // One opaque side is enough to settle the test here: numbers 5 and 5 match, 5 and 0 do not,
    // and two of kOpaqueOriginOfUrl never do.
    if (first.opaque != 0 || second.opaque != 0)
        return first.opaque == second.opaque && first.opaque != kOpaqueOriginOfUrl;
    if (first.host != second.host) {
        const bool local_pair = (first.host.empty() && second.host == u"localhost") ||
                                (second.host.empty() && first.host == u"localhost");
        if (!local_pair) return false;
    }
    return EffectivePort(first) == EffectivePort(second) && first.url_type == second.url_type;
}

DomOrigin DomOriginOfUrl(const UrlHandle& url, std::u16string& storage) {
    storage.clear();
    if (url.IsEmpty()) return {};
    UrlRecord* record = url.Record();
    if (UrlRecord* moved = record->GetMovedToRecord(true)) record = moved;
    const UrlName& name = record->Name();
    if (const char* host = name.GetHostName()) {
        // The cast stops sign extension where char is signed: byte 0xE9 becomes 0x00E9, not
        // 0xFFE9.
        for (; *host; ++host) storage.push_back(static_cast<unsigned char>(*host));
    }
    const int type = name.GetType();
    // The origin only views storage, so the caller must keep that string alive and unchanged while
    // using it.
    return {storage, type, name.GetPort(), type == kUrlTypeData ? kOpaqueOriginOfUrl : 0};
}

bool DomSameOriginUrls(const UrlHandle& first, const UrlHandle& second) {
    // The shared record must be tested first, since a data: address would fail the comparison even
    // with itself.
    if (!first.IsEmpty() && first.Record() == second.Record()) return true;
    std::u16string first_host;
    std::u16string second_host;
    const DomOrigin first_origin = DomOriginOfUrl(first, first_host);
    return IsSameDomOrigin(first_origin, DomOriginOfUrl(second, second_host));
}

}  // namespace velka
