#pragma once

#include <cstdint>

namespace velka {

class HostRecord;
class MessageDispatcher;
class ProtocolLayer;

// The secure layer lies above the protocol chains it joins: it registers
// these makers, through which the HTTP server entries put a secure layer
// into the chains of https servers and tell the session cache what they
// learnt of a server, and through which a chain layer puts one below itself
// (ProtocolLayer::InsertSecureLayer). While none are registered an https
// request fails at once with kErrorSecureLayerMissing and no layer can be
// inserted.
class SecureLayerMakers {
public:
    virtual ~SecureLayerMakers() = default;
    // A secure layer for the origin host and port on the dispatcher, with no
    // sink yet (the server entry links the transport below it); null when
    // it cannot be made.
    virtual ProtocolLayer* CreateSslConnection(MessageDispatcher* dispatcher, HostRecord* host,
                                               std::uint16_t port) = 0;
    // The session cache's record of the host and port learns whether the
    // server is an IIS above version 4.
    virtual void SetSslPortFlag(HostRecord* host, std::uint16_t port, bool flag) = 0;
};

// The registered makers; null until the secure layer registers them.
inline SecureLayerMakers* GlobalSecureLayerMakers = nullptr;

}  // namespace velka
