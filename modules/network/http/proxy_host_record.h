#pragma once

#include <cstdint>

namespace velka {

class HostRecord;

// The host record of a proxy text ("host:port", perhaps after a scheme)
// and its port, 80 when the text gives none; null when the text names no
// host or the record cannot be made.
HostRecord* ProxyHostRecord(const char16_t* proxy, std::uint16_t& port);

}  // namespace velka
