#pragma once

#include <cstdint>

#include "core/heap_object.h"
#include "core/text/byte_string.h"
#include "url/hosts/host_record_pointer.h"

namespace velka {

// Where an HTTP request goes: the host and port connected to (a proxy, or
// the origin when direct), the origin, and the request-URI: the absolute
// URL towards a proxy, the path and query otherwise, "*" for the proxy
// probe. The user name and password belong to the URL's name.
class RequestTarget : public HeapObject {
public:
    HostRecordPointer connect_host;
    std::uint16_t connect_port = 80;
    bool proxied = false;
    HostRecordPointer origin_host;
    std::uint16_t origin_port = 80;
    const char* user = nullptr;
    const char* password = nullptr;
    ByteString request_uri;
};

}  // namespace velka
