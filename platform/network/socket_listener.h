#pragma once

#include <cstdint>

namespace velka {

class Socket;

// What a socket reports, always on the main thread. No destructor: the
// socket does not own its listener. Every method does nothing by default, so
// a listener overrides what it needs and a socket without one reports to an
// empty default.
class SocketListener {
public:
    virtual void OnConnected(Socket* socket) { (void)socket; }
    virtual void OnReadable(Socket* socket) { (void)socket; }
    virtual void OnSent(Socket* socket, std::uint32_t total) { (void)socket, (void)total; }
    virtual void OnClosed(Socket* socket) { (void)socket; }
    virtual void OnAcceptable(Socket* socket) { (void)socket; }
    virtual void OnError(Socket* socket, int code) { (void)socket, (void)code; }
    virtual void OnReceiveError(Socket* socket, int code) { (void)socket, (void)code; }
    virtual void OnSendError(Socket* socket, int code) { (void)socket, (void)code; }
    virtual void OnCloseError(Socket* socket, int code) { (void)socket, (void)code; }
    virtual void OnSendProgress(Socket* socket, std::uint32_t bytes) { (void)socket, (void)bytes; }

protected:
    ~SocketListener() = default;
};

// The failure codes handed to the listener's error methods.
inline constexpr int kSocketFailureOther = 2;
inline constexpr int kSocketFailureWouldBlock = 3;
inline constexpr int kSocketFailureRefused = 4;
inline constexpr int kSocketFailureBadUse = 5;
inline constexpr int kSocketFailureAborted = 6;
inline constexpr int kSocketFailureTimedOut = 7;

// The failure code of a Winsock error; 0 for 0.
int SocketFailureCode(int winsock_error);

// Which listener method a failure goes to.
enum class SocketErrorKind { kGeneral = 0, kReceive = 1, kSend = 2, kClose = 3 };

}  // namespace velka
