#pragma once

#include <cstdint>

namespace velka {

class SocketAddress;
class SocketListener;

inline constexpr int kStreamSocket = 0;
inline constexpr int kDatagramSocket = 1;

// One non-blocking network connection. Nothing blocks: connect, send and
// receive return at once and the rest arrives as calls of the socket's
// listener on the main thread. Results are 0 or -1; every failure that comes
// with a system error has already been reported to the listener.
class Socket {
public:
    // Unsubscribes, unregisters from the event thread and closes.
    virtual ~Socket() = default;
    [[nodiscard]] virtual int Connect(SocketAddress* address) = 0;
    [[nodiscard]] virtual int Bind(SocketAddress* address) = 0;
    [[nodiscard]] virtual int BindPort(std::uint16_t port) = 0;
    [[nodiscard]] virtual int SendTo(const void* data, std::uint32_t length, SocketAddress* address) = 0;
    [[nodiscard]] virtual int RecvFrom(void* buffer, std::uint32_t size, SocketAddress* address,
                                       std::uint32_t& received) = 0;
    // The data must stay valid until OnSent or a send error.
    [[nodiscard]] virtual int Send(const void* data, std::uint32_t length) = 0;
    [[nodiscard]] virtual int Recv(void* buffer, std::uint32_t size, std::uint32_t& received) = 0;
    [[nodiscard]] virtual int Listen(int backlog) = 0;
    [[nodiscard]] virtual int Accept(Socket* accepted) = 0;
    [[nodiscard]] virtual int Close() = 0;
    virtual int GetType() const = 0;
    virtual void GetPeerAddress(SocketAddress* address) const = 0;
    // Null installs the empty default listener.
    virtual void SetListener(SocketListener* listener) = 0;
};

}  // namespace velka
