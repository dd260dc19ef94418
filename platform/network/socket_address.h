#pragma once

#include <cstdint>

namespace velka {

class UniString;

// One end of a connection: a host address and a port (host order). Made and
// deleted only through the SocketAddressFactory.
class SocketAddress {
public:
    virtual ~SocketAddress() = default;
    // The address as text, with ":port" when the address holds a port; an
    // empty text when it cannot be written.
    virtual void ToString(UniString& out) const = 0;
    // Reads a numeric IPv4 address, "a.b.c.d" or "a.b.c.d:port"; text that is
    // no address leaves an empty IPv4 address.
    virtual void FromString(const char16_t* text) = 0;
    virtual bool IsValid() const = 0;
    virtual void SetPort(std::uint16_t port) = 0;
    virtual std::uint16_t GetPort() const = 0;
    // Copies the host address; the port is the other's GetPort.
    virtual void Assign(const SocketAddress& other) = 0;
    // SameHost and the same port.
    virtual bool Equals(const SocketAddress& other) const = 0;
    virtual bool SameHost(const SocketAddress& other) const = 0;
};

}  // namespace velka
