#pragma once

#include <cstdint>

#include "netbase/chain/connection_base.h"

namespace velka {

class HostRecord;

// A chain object with an object below it, its sink, which it owns: calls
// that concern the connection (load, send, read, close, connection state)
// go down to the sink; the layer becomes the sink's upper object.
class ProtocolLayer : public ConnectionBase {
public:
    // With a sink, makes itself the sink's upper object.
    ProtocolLayer(MessageDispatcher* dispatcher, ConnectionBase* upper, ConnectionBase* sink);
    // Deletes the sink (SafeDeleteProtocolObject) and the rest as the base.
    ~ProtocolLayer() override;

    [[nodiscard]] int SetCallbacks(MessageTarget* owner, ConnectionBase* upper) override;
    [[nodiscard]] int Load() override;
    int StartSending() override;
    int SendData(char* buffer, std::uint32_t length) override;
    // Not established yet, the layer is transparent: its sink is read.
    std::uint32_t ReadData(char* buffer, std::uint32_t size) override;
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    int GetSecurityLevel() override;
    const char16_t* GetSecurityText() override;
    void CloseConnection() override;
    bool IsConnected() override;
    bool IsClosed() override;
    void Stop() override;
    void SetSendProgress(int code) override;
    void SetSendProgressCode(int code) override;
    bool SafeToDelete() override;
    ConnectionBase* GetSink() override;
    bool HasId(std::uint32_t id) override;
    void SetNoReconnect(bool flag) override;
    bool IsClosedByPeer() override;

    // Replaces the sink (the old one is deleted safely).
    void SetSink(ConnectionBase* sink);
    // Hands the sink out without deleting it or changing subscriptions.
    ConnectionBase* DetachSink();
    // Puts a secure layer for the host and port between this layer and its
    // sink (a tunnel set up through a proxy), made by the registered secure
    // layer makers; true once its handshake starts. False without a host,
    // makers or layer, and when the new layer cannot be subscribed or
    // established; the chain then stays as far as it got.
    virtual bool InsertSecureLayer(HostRecord* host, std::uint16_t port);

private:
    ConnectionBase* sink_ = nullptr;
};

}  // namespace velka
