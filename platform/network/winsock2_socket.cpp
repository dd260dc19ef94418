/*
 * Turns a non-blocking system socket into an object that reports to a listener. Connect, Listen,
 * Accept and Close use Watch to subscribe to a message for the handle and register the handle's
 * events; OnMessage receives those messages and calls the listener or continues a pending send.
 * MapSocketError tells the listener of a failure and returns -1. Closing is stepwise: Close shuts
 * down the sending side, the close event may start a quiet period tracked in close_seen_, and
 * CloseAndReport gives up the handle. A negative handle_ means that there is no system socket.
 */
#include "platform/network/winsock2_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "platform/network/socket_address_factory.h"
#include "platform/network/socket_event_dispatcher.h"
#include "platform/network/socket_events.h"
#include "core/messages/message_ids.h"
#include "platform/network/winsock2_address.h"
#include "platform/network/winsock_errors.h"

namespace velka {

namespace {

constexpr int kCloseCheckDelayMs = 100;
// Counted over one ContinueSend call: three pauses of 1 ms, then the fourth failure ends it.
constexpr int kNotConnectedAttempts = 4;
constexpr useconds_t kNotConnectedSleepUs = 1000;

class EmptySocketListener final : public SocketListener {};

// One stateless default serves all sockets without a listener, so listener_ is never null and gets
// called without a check.
SocketListener* ListenerOrDefault(SocketListener* listener) {
    static EmptySocketListener empty;
    return listener ? listener : &empty;
}

int SystemSocketType(int type) {
    return (type == kDatagramSocket ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC;
}

// Everything the peer sent before its close has been read: nothing more
// can arrive on the socket.
bool InputAtEnd(int handle) {
    char byte;
    // MSG_PEEK leaves the byte for a later Recv. Only a result of 0 means the end; waiting data
    // gives 1, and an open connection without data gives -1.
    return recv(handle, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace

Winsock2Socket::Winsock2Socket(int type, SocketListener* listener)
    : type_(type), family_(AF_INET), listener_(ListenerOrDefault(listener)) {}

Winsock2Socket::~Winsock2Socket() {
    // The delayed check is removed while handle_ still holds its number: CloseHandle resets it to
    // -1, and the system may then give the number to another socket.
    if (GlobalDispatcher) {
        GlobalDispatcher->UnsubscribeAll(this);
        if (handle_ >= 0)
            GlobalDispatcher->RemoveDelayedMessage(MSG_SOCKET_CLOSE_CHECK, static_cast<std::uintptr_t>(handle_), 0);
    }
    CloseHandle();
    if (owns_remote_) delete remote_;
}

void Winsock2Socket::SetListener(SocketListener* listener) {
    listener_ = ListenerOrDefault(listener);
}

// Calls one listener method for a nonzero error, chosen by kind, and returns -1 so that callers
// can pass the result on. WSAECONNREFUSED with kGeneral, for example, arrives as OnError with code
// 4.
int Winsock2Socket::MapSocketError(int winsock_error, SocketErrorKind kind) {
    if (winsock_error == 0) return 0;
    int code = SocketFailureCode(winsock_error);
    switch (kind) {
        case SocketErrorKind::kReceive:
            listener_->OnReceiveError(this, code);
            break;
        case SocketErrorKind::kSend:
            listener_->OnSendError(this, code);
            break;
        case SocketErrorKind::kClose:
            listener_->OnCloseError(this, code);
            break;
        case SocketErrorKind::kGeneral:
            listener_->OnError(this, code);
            break;
    }
    return -1;
}

// Has to follow the failing call directly, before another call replaces errno. An errno that maps
// to 0 would look like success, so WSAENETDOWN takes its place and reaches the listener as code 2.
int Winsock2Socket::MapLastError(SocketErrorKind kind) {
    int error = WinsockErrorFromErrno(errno);
    return MapSocketError(error ? error : WSAENETDOWN, kind);
}

// Creates the system socket at first use, in the family of the address if there is one. An
// existing handle is kept, even when a later address has another family.
int Winsock2Socket::EnsureHandle(const SocketAddress* address) {
    if (handle_ >= 0) return 0;
    if (address) family_ = static_cast<const Winsock2Address*>(address)->GetFamily();
    handle_ = socket(family_, SystemSocketType(type_), 0);
    if (handle_ < 0) return MapLastError(SocketErrorKind::kGeneral);
    return 0;
}

int Winsock2Socket::SubscribeHandle(unsigned message) {
    if (!GlobalDispatcher) return -1;
    auto id = static_cast<std::uintptr_t>(handle_);
    // Subscribing twice would deliver every event twice.
    if (GlobalDispatcher->IsSubscribed(this, message, id)) return 0;
    return GlobalDispatcher->Subscribe(this, message, id);
}

// Subscribes before registering, so that an event raised right after the registration finds its
// receiver.
int Winsock2Socket::Watch(unsigned message, unsigned mask) {
    VELKA_RETURN_IF_FAILED(SubscribeHandle(message));
    return RegisterSocketEvents(handle_, message, mask);
}

// The registration ends before the close, because the system may reuse the number for a new socket
// at once. A second call does nothing.
void Winsock2Socket::CloseHandle() {
    if (handle_ < 0) return;
    (void)RegisterSocketEvents(handle_, 0, 0);
    close(handle_);
    handle_ = -1;
}

// Starts the connection and returns; the outcome comes later as a connect event in OnMessage.
// EINPROGRESS is the usual answer of a non-blocking socket and counts as started. The address is
// kept by pointer and not owned, so it must outlive its use as remote_.
int Winsock2Socket::Connect(SocketAddress* address) {
    if (!address) return -1;
    if (owns_remote_) delete remote_;
    owns_remote_ = false;
    remote_ = address;
    VELKA_RETURN_IF_FAILED(EnsureHandle(address));
    if (type_ == kStreamSocket) {
        // Small writes (the last messages of a secure handshake, each its
        // own record) go out at once instead of waiting for the peer to
        // acknowledge the one before, which a peer delays by up to 40 ms.
        int on = 1;
        (void)setsockopt(handle_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    auto* target = static_cast<Winsock2Address*>(address);
    sockaddr_storage system_address;
    target->GetSockaddrWithPort(system_address);
    // Watched only once the connect has started: a socket that is not
    // connecting yet looks "hung up" to the event thread.
    if (connect(handle_, reinterpret_cast<sockaddr*>(&system_address), target->GetSockaddrLength()) != 0 &&
        errno != EINPROGRESS && errno != EAGAIN)
        return MapLastError(SocketErrorKind::kGeneral);
    if (Watch(MSG_SOCKET_CONNECT_EVENT, kSocketConnectMask) < 0)
        return MapSocketError(WSAENOBUFS, SocketErrorKind::kGeneral);
    return 0;
}

int Winsock2Socket::Bind(SocketAddress* address) {
    if (!address) return -1;
    VELKA_RETURN_IF_FAILED(EnsureHandle(address));
    auto* local = static_cast<Winsock2Address*>(address);
    sockaddr_storage system_address;
    local->GetSockaddrWithPort(system_address);
    if (bind(handle_, reinterpret_cast<sockaddr*>(&system_address), local->GetSockaddrLength()) == 0) return 0;
    return MapLastError(SocketErrorKind::kGeneral);
}

int Winsock2Socket::BindPort(std::uint16_t port) {
    VELKA_RETURN_IF_FAILED(EnsureHandle(nullptr));
    sockaddr_storage system_address{};
    socklen_t length;
    if (family_ == AF_INET6) {
        auto& any = reinterpret_cast<sockaddr_in6&>(system_address);
        any.sin6_family = AF_INET6;
        any.sin6_port = htons(port);
        length = sizeof(any);
    } else {
        auto& any = reinterpret_cast<sockaddr_in&>(system_address);
        any.sin_family = AF_INET;
        any.sin_port = htons(port);
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        length = sizeof(any);
    }
    if (bind(handle_, reinterpret_cast<sockaddr*>(&system_address), length) == 0) return 0;
    return MapLastError(SocketErrorKind::kGeneral);
}

int Winsock2Socket::SendTo(const void* data, std::uint32_t length, SocketAddress* address) {
    if (type_ == kStreamSocket) return Send(data, length);
    if (type_ != kDatagramSocket || !address) return -1;
    remote_ = address;
    VELKA_RETURN_IF_FAILED(EnsureHandle(address));
    auto* target = static_cast<Winsock2Address*>(address);
    sockaddr_storage system_address;
    target->GetSockaddrWithPort(system_address);
    if (sendto(handle_, data, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&system_address),
               target->GetSockaddrLength()) >= 0)
        return 0;
    return MapLastError(SocketErrorKind::kSend);
}

int Winsock2Socket::RecvFrom(void* buffer, std::uint32_t size, SocketAddress* address, std::uint32_t& received) {
    if (type_ == kStreamSocket) return Recv(buffer, size, received);
    if (type_ != kDatagramSocket || !address) return -1;
    remote_ = address;
    VELKA_RETURN_IF_FAILED(EnsureHandle(address));
    sockaddr_storage sender{};
    socklen_t sender_length = sizeof(sender);
    ssize_t count = recvfrom(handle_, buffer, size, 0, reinterpret_cast<sockaddr*>(&sender), &sender_length);
    if (count < 0) return MapLastError(SocketErrorKind::kReceive);
    auto* target = static_cast<Winsock2Address*>(address);
    target->SetSockaddr(reinterpret_cast<sockaddr*>(&sender), sender_length);
    // sin_port and sin6_port lie at the same offset, so this reads the port of both families.
    target->SetPort(ntohs(reinterpret_cast<sockaddr_in&>(sender).sin_port));
    if (count == 0) {
        listener_->OnClosed(this);
        return -1;
    }
    received = static_cast<std::uint32_t>(count);
    return 0;
}

// Only one send can be pending; a second one is refused and leaves the first running. The data is
// not copied, so the buffer must stay valid until the send is reported complete or fails. A length
// of 0 gives OnSent with 0 at once.
int Winsock2Socket::Send(const void* data, std::uint32_t length) {
    if (send_remaining_) {
        listener_->OnSendError(this, kSocketFailureWouldBlock);
        return -1;
    }
    send_start_ = static_cast<const std::uint8_t*>(data);
    send_position_ = send_start_;
    send_total_ = length;
    send_remaining_ = length;
    return ContinueSend();
}

// Sends until all is out or the system takes no more. With 10000 bytes and 6000 accepted,
// send_remaining_ drops to 4000 and OnSendProgress gets 6000; a would-block then returns 0, and
// the next write event resumes at byte 6000. After the last 4000, OnSent gets 10000. A return of 0
// thus means sent or still pending.
int Winsock2Socket::ContinueSend() {
    int not_connected = 0;
    while (send_remaining_) {
        ssize_t sent = send(handle_, send_position_, send_remaining_, MSG_NOSIGNAL);
        if (sent < 0) {
            int error = WinsockErrorFromErrno(errno);
            if (error == WSAENOTCONN) {
                // A connect that was reported complete may not be visible to
                // send for a moment.
                if (++not_connected == kNotConnectedAttempts) return -1;
                usleep(kNotConnectedSleepUs);
                continue;
            }
            if (error == WSAEWOULDBLOCK) {
                // The rest goes out on the next write event.
                RearmSocketEvents(handle_, kSocketEventWrite);
                return 0;
            }
            // The send is over: a later Send must not be refused as pending.
            send_remaining_ = 0;
            return MapSocketError(error, SocketErrorKind::kSend);
        }
        send_position_ += sent;
        send_remaining_ -= static_cast<std::uint32_t>(sent);
        listener_->OnSendProgress(this, static_cast<std::uint32_t>(sent));
    }
    // send_remaining_ is 0 by now, so a Send that the listener starts from inside this call is not
    // refused as pending.
    listener_->OnSent(this, send_total_);
    return 0;
}

// size must not be 0: recv would return 0, which is taken here as the peer's close. received is
// written only on success.
int Winsock2Socket::Recv(void* buffer, std::uint32_t size, std::uint32_t& received) {
    ssize_t count = recv(handle_, buffer, size, 0);
    if (count < 0) {
        // Rearming may change errno, so the cause of the failure is saved across it. A would-block
        // rearms too, so that later data can bring a read event.
        int error = errno;
        if (handle_ >= 0) RearmSocketEvents(handle_, kSocketEventRead);
        errno = error;
        return MapLastError(SocketErrorKind::kReceive);
    }
    if (count == 0) {
        listener_->OnClosed(this);
        return -1;
    }
    RearmSocketEvents(handle_, kSocketEventRead);
    received = static_cast<std::uint32_t>(count);
    return 0;
}

int Winsock2Socket::Listen(int backlog) {
    if (handle_ < 0) return -1;
    // Watched once listening, for the same reason as in Connect.
    if (listen(handle_, backlog) != 0) return MapLastError(SocketErrorKind::kGeneral);
    if (Watch(MSG_SOCKET_ACCEPT_EVENT, kSocketAcceptMask) < 0)
        return MapSocketError(WSAENOBUFS, SocketErrorKind::kGeneral);
    return 0;
}

// Hands the new connection to accepted, which must be a Winsock2Socket and loses the system socket
// and owned address it had. It is already connected, so it is watched for data events directly and
// gets no OnConnected from here.
int Winsock2Socket::Accept(Socket* accepted) {
    if (!accepted) return -1;
    sockaddr_storage peer{};
    socklen_t peer_length = sizeof(peer);
    int handle = accept4(handle_, reinterpret_cast<sockaddr*>(&peer), &peer_length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    int error = errno;
    // Done on success and failure alike, so that the next waiting connection can be announced.
    if (handle_ >= 0) RearmSocketEvents(handle_, kSocketEventAccept);
    if (handle < 0) {
        errno = error;
        return MapLastError(SocketErrorKind::kGeneral);
    }
    auto* socket = static_cast<Winsock2Socket*>(accepted);
    Winsock2Address* address;
    // No object owns the new handle yet, so an exception here has to close it.
    try {
        address = static_cast<Winsock2Address*>(GlobalSocketAddressFactory ? GlobalSocketAddressFactory->CreateAddress()
                                                                           : new Winsock2Address());
    } catch (...) {
        close(handle);
        throw;
    }
    address->SetSockaddr(reinterpret_cast<sockaddr*>(&peer), peer_length);
    address->SetPort(ntohs(reinterpret_cast<sockaddr_in&>(peer).sin_port));
    socket->CloseHandle();
    if (socket->owns_remote_) delete socket->remote_;
    socket->handle_ = handle;
    socket->family_ = peer.ss_family;
    socket->remote_ = address;
    socket->owns_remote_ = true;
    if (socket->Watch(MSG_SOCKET_EVENT, kSocketDataMask) < 0)
        return socket->MapSocketError(WSAENOBUFS, SocketErrorKind::kGeneral);
    return 0;
}

// Shuts down only the sending side: data from the peer can still be read, and the handle stays
// open until the close event leads to CloseAndReport. Registering the data events lets that event
// arrive even if only connect or accept was watched before.
int Winsock2Socket::Close() {
    if (handle_ < 0) return -1;
    if (Watch(MSG_SOCKET_EVENT, kSocketDataMask) < 0) return MapSocketError(WSAENOBUFS, SocketErrorKind::kClose);
    return shutdown(handle_, SHUT_WR) == 0 ? 0 : -1;
}

void Winsock2Socket::GetPeerAddress(SocketAddress* address) const {
    if (address && remote_) address->Assign(*remote_);
}

void Winsock2Socket::CloseAndReport() {
    int handle = handle_;
    CloseHandle();
    // Messages still queued for the old handle, or for a later socket that
    // gets the same number, are not this socket's any more.
    if (GlobalDispatcher) GlobalDispatcher->UnsubscribeId(this, static_cast<std::uintptr_t>(handle));
    listener_->OnClosed(this);
}

void Winsock2Socket::OnCloseEvent(int error) {
    if (error) {
        (void)MapSocketError(error, SocketErrorKind::kGeneral);
        return;
    }
    close_seen_ = true;
    // The quiet period lets data that came with the close be read first;
    // when all of it has been read there is nothing to wait for.
    if (InputAtEnd(handle_)) {
        CloseAndReport();
        return;
    }
    auto id = static_cast<std::uintptr_t>(handle_);
    // Without the check the close would never be reported: report it now.
    if (!GlobalDispatcher || SubscribeHandle(MSG_SOCKET_CLOSE_CHECK) < 0 ||
        !GlobalDispatcher->PostDelayedMessage(MSG_SOCKET_CLOSE_CHECK, id, 0, kCloseCheckDelayMs))
        CloseAndReport();
}

// Closes when a whole period passed without a read or write event, and starts another one
// otherwise. With a close event at 0 ms and a read event at 40, the check at 100 finds close_seen_
// false, sets it and posts again; the check at 200 finds it true and closes.
void Winsock2Socket::OnCloseCheck() {
    if (close_seen_) {
        CloseAndReport();
        return;
    }
    close_seen_ = true;
    if (!GlobalDispatcher->PostDelayedMessage(MSG_SOCKET_CLOSE_CHECK, static_cast<std::uintptr_t>(handle_), 0,
                                              kCloseCheckDelayMs))
        CloseAndReport();
}

int Winsock2Socket::OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) {
    // Drops messages meant for a handle that this socket has since closed or replaced.
    if (handle_ < 0 || first != static_cast<std::uintptr_t>(handle_)) return 0;
    unsigned bit = SocketEventBit(second);
    int error = SocketEventError(second);
    switch (message) {
        case MSG_SOCKET_CONNECT_EVENT:
            if (error) return MapSocketError(error, SocketErrorKind::kGeneral);
            if (bit != kSocketEventConnect) return 0;
            // The connect event has done its work. Data events are watched before OnConnected
            // runs, so that a Send made in it can finish through write events.
            GlobalDispatcher->UnsubscribeMessage(this, MSG_SOCKET_CONNECT_EVENT);
            if (Watch(MSG_SOCKET_EVENT, kSocketDataMask) < 0)
                return MapSocketError(WSAENOBUFS, SocketErrorKind::kGeneral);
            listener_->OnConnected(this);
            return 0;
        case MSG_SOCKET_EVENT:
            if (bit == kSocketEventRead) {
                close_seen_ = false;
                listener_->OnReadable(this);
            } else if (bit == kSocketEventWrite) {
                close_seen_ = false;
                if (send_remaining_) (void)ContinueSend();
            } else if (bit == kSocketEventClose) {
                OnCloseEvent(error);
            }
            return 0;
        case MSG_SOCKET_CLOSE_CHECK:
            OnCloseCheck();
            return 0;
        case MSG_SOCKET_ACCEPT_EVENT:
            if (bit == kSocketEventAccept && !error) listener_->OnAcceptable(this);
            return 0;
        default:
            return 0;
    }
}

}  // namespace velka
