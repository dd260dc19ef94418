#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "url/hosts/host_record_pointer.h"
#include "url/records/url_allocated.h"

namespace velka {

// One received header line.
class HeaderLine : public ListLink, public UrlAllocated {
public:
    ByteText text;
};

// The proxy's challenge kept for the next request of a load: two host
// records, two values of the authentication code and the proxy's
// Proxy-Authenticate header lines (the list always exists with the record).
class ProxyAuthRecord : public UrlAllocated {
public:
    ~ProxyAuthRecord() { headers.DeleteAll(); }

    HostRecordPointer host_a;
    HostRecordPointer host_b;
    std::uint16_t value_a = 0;
    std::uint16_t value_b = 0;
    ListHead headers;
};

}  // namespace velka
