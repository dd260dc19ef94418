#pragma once

namespace velka {

class SocketAddress;

// Makes and deletes socket addresses. One global object from core start-up
// to core shut-down.
class SocketAddressFactory {
public:
    virtual ~SocketAddressFactory() = default;
    // A new empty IPv4 address; throws -2 when memory runs out.
    virtual SocketAddress* CreateAddress();
    // Null is allowed.
    virtual void DeleteAddress(SocketAddress* address);
};

inline SocketAddressFactory* GlobalSocketAddressFactory = nullptr;

}  // namespace velka
