#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "url/hosts/host_record_pointer.h"
#include "url/records/url_allocated.h"

namespace velka {

// One received header: its name and value.
class HeaderLine : public ListLink, public UrlAllocated {
public:
    ByteText name;
    ByteText text;
};

// The challenge of a 401 or 407 answer kept for the authentication of the
// load: the host and port connected to (the proxy when there is one), the
// origin host and port, and copies of the answer's WWW-Authenticate or
// Proxy-Authenticate headers in their order.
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
