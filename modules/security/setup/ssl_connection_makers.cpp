/*
 * Connects the HTTP side to the secure layer through one global pointer. A static object without
 * state forwards its calls to the free functions, so registering and unregistering only set or
 * clear that pointer.
 */
#include "security/setup/ssl_connection_makers.h"

#include "netbase/chain/secure_layer_port.h"
#include "security/protocol/ssl_connection.h"
#include "security/protocol/ssl_port_info.h"

namespace velka {

namespace {

class SslConnectionMakers : public SecureLayerMakers {
public:
    ProtocolLayer* CreateSslConnection(MessageDispatcher* dispatcher, HostRecord* host,
                                       std::uint16_t port) override {
        // The qualified name selects the free function; without it the method would call itself.
        return velka::CreateSslConnection(dispatcher, host, port);
    }
    void SetSslPortFlag(HostRecord* host, std::uint16_t port, bool flag) override {
        velka::SetSslPortFlag(host, port, flag);
    }
};

SslConnectionMakers GlobalSslMakers;

}  // namespace

void RegisterSslConnectionMakers() {
    GlobalSecureLayerMakers = &GlobalSslMakers;
}

void UnregisterSslConnectionMakers() {
    // Makers registered by someone else in the meantime stay in place.
    if (GlobalSecureLayerMakers == &GlobalSslMakers) GlobalSecureLayerMakers = nullptr;
}

}  // namespace velka
