#pragma once

#include <cstdint>

#include "core/messages/message_target.h"
#include "platform/network/socket.h"
#include "platform/network/socket_listener.h"

namespace velka {

class SocketListener;
class Winsock2Address;

// A non-blocking system socket of the address's family. It subscribes on the
// global dispatcher to the messages of its handle and registers the handle
// with the socket-event thread; the messages become listener calls.
class Winsock2Socket final : public Socket, public MessageTarget {
public:
    Winsock2Socket(int type, SocketListener* listener);
    ~Winsock2Socket() override;

    [[nodiscard]] int Connect(SocketAddress* address) override;
    [[nodiscard]] int Bind(SocketAddress* address) override;
    [[nodiscard]] int BindPort(std::uint16_t port) override;
    [[nodiscard]] int SendTo(const void* data, std::uint32_t length, SocketAddress* address) override;
    [[nodiscard]] int RecvFrom(void* buffer, std::uint32_t size, SocketAddress* address,
                               std::uint32_t& received) override;
    [[nodiscard]] int Send(const void* data, std::uint32_t length) override;
    [[nodiscard]] int Recv(void* buffer, std::uint32_t size, std::uint32_t& received) override;
    [[nodiscard]] int Listen(int backlog) override;
    [[nodiscard]] int Accept(Socket* accepted) override;
    [[nodiscard]] int Close() override;
    int GetType() const override { return type_; }
    void GetPeerAddress(SocketAddress* address) const override;
    void SetListener(SocketListener* listener) override;

    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    int Handle() const { return handle_; }

private:
    // Makes the system socket when there is none: 0, or -1 after reporting.
    int EnsureHandle(const SocketAddress* address);
    // Reports a Winsock error through the listener method of the kind: 0 for
    // error 0, else -1.
    int MapSocketError(int winsock_error, SocketErrorKind kind);
    int MapLastError(SocketErrorKind kind);
    int ContinueSend();
    // Subscribes to the message with the handle as id (once).
    int SubscribeHandle(unsigned message);
    // Subscribes and registers the handle for the message with the mask.
    [[nodiscard]] int Watch(unsigned message, unsigned mask);
    void CloseHandle();
    void OnCloseEvent(int error);
    void OnCloseCheck();
    void CloseAndReport();

    int type_;
    int family_;
    int handle_ = -1;
    SocketAddress* remote_ = nullptr;
    bool owns_remote_ = false;
    const std::uint8_t* send_start_ = nullptr;
    const std::uint8_t* send_position_ = nullptr;
    std::uint32_t send_total_ = 0;
    std::uint32_t send_remaining_ = 0;
    bool close_seen_ = false;
    SocketListener* listener_;
};

}  // namespace velka
