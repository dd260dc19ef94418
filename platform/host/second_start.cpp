/*
 * Passes a URL from a newly started process to one already running, with the end of the stream
 * marking the end of the URL. The sender connects, writes, shuts down its writing side and waits
 * for the other end to close. The server's thread waits on the listening socket and an eventfd
 * together, and reads one connection at a time. Start sets up the state the thread uses before the
 * thread runs; Stop signals and joins it before closing the descriptors.
 */
#include "platform/host/second_start.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace host {

namespace {

// The longest URL a second start may hand over; longer ones are dropped.
constexpr std::size_t kMaxUrlBytes = 8192;
// How long a sender may take to send its URL before it is given up.
constexpr int kReceiveTimeoutMs = 2000;

// The size test leaves room for the terminating zero, which the memset supplies: with an array of
// 108 bytes the longest accepted path has 107.
bool MakeAddress(const std::string& path, sockaddr_un& address) {
    if (path.empty() || path.size() >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// A stream may take only part of the data, so the loop advances by what was sent. MSG_NOSIGNAL
// makes a closed peer an error here instead of a signal that ends the process. An empty URL sends
// nothing and succeeds.
bool SendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Connects to the socket path; -1 when nobody listens there.
int ConnectTo(const std::string& path) {
    sockaddr_un address;
    if (!MakeAddress(path, address)) return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool HandOverToRunningProgram(const std::string& socket_path, const std::string& url) {
    int fd = ConnectTo(socket_path);
    if (fd < 0) return false;
    bool sent = SendAll(fd, url.data(), url.size());
    // Gives the reader its end of file; without it the server would wait for more until its
    // timeout and drop the URL.
    shutdown(fd, SHUT_WR);
    // Wait for the running program to close its end: it has the URL then.
    char byte;
    pollfd waiting{fd, POLLIN, 0};
    if (sent && poll(&waiting, 1, kReceiveTimeoutMs) > 0) sent = recv(fd, &byte, 1, 0) == 0;
    close(fd);
    return sent;
}

SecondStartServer::~SecondStartServer() {
    Stop();
}

bool SecondStartServer::Start(const std::string& socket_path, Receiver receiver) {
    sockaddr_un address;
    if (listener_ >= 0 || !MakeAddress(socket_path, address)) return false;
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    wake_ = eventfd(0, EFD_CLOEXEC);
    auto bind_socket = [&] {
        // bind creates the socket file under the umask, so the file is limited to its owner from
        // the start. The umask belongs to the whole process and is put back at once.
        mode_t old_mask = umask(0077);
        bool bound = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        umask(old_mask);
        return bound;
    };
    bool bound = listener_ >= 0 && wake_ >= 0 && bind_socket();
    // A socket file that nobody answers on was left by a program that ended.
    if (!bound && listener_ >= 0 && wake_ >= 0 && errno == EADDRINUSE) {
        // A connection that succeeds proves a live server, whose file must stay. This probe closes
        // without sending, which that server reads as an empty URL.
        int running = ConnectTo(socket_path);
        if (running >= 0) {
            close(running);
        } else {
            unlink(socket_path.c_str());
            bound = bind_socket();
        }
    }
    if (!bound || listen(listener_, 8) < 0) {
        // Removes only a file this call has bound, not one another server still uses.
        if (bound) unlink(socket_path.c_str());
        if (listener_ >= 0) close(listener_);
        if (wake_ >= 0) close(wake_);
        listener_ = wake_ = -1;
        return false;
    }
    path_ = socket_path;
    receiver_ = std::move(receiver);
    thread_ = std::thread([this] { Serve(); });
    return true;
}

// Must not be called from the receiver: that runs on the thread joined here.
void SecondStartServer::Stop() {
    if (listener_ < 0) return;
    // An eventfd takes an 8-byte count. Serve does not read it back, so the signal stays up even
    // if the thread is busy with a connection.
    std::uint64_t one = 1;
    while (write(wake_, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
    // Joining comes before closing, so the thread cannot poll a descriptor that is already closed
    // or reused.
    thread_.join();
    close(listener_);
    close(wake_);
    listener_ = wake_ = -1;
    unlink(path_.c_str());
}

void SecondStartServer::Serve() {
    for (;;) {
        pollfd waits[2] = {{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Tested before the listener, so a stop wins over connections still waiting.
        if (waits[1].revents) return;
        if (waits[0].revents & POLLIN) {
            int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) TakeConnection(connection);
        }
    }
}

void SecondStartServer::TakeConnection(int connection) {
    ucred peer{};
    socklen_t peer_size = sizeof(peer);
    bool same_user = getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peer_size) == 0 &&
                     peer.uid == getuid();
    std::string url;
    bool complete = false;
    // The limit itself is allowed in: a URL of exactly 8192 bytes needs one more round to see the
    // end of the stream.
    while (same_user && url.size() <= kMaxUrlBytes) {
        pollfd waiting{connection, POLLIN, 0};
        if (poll(&waiting, 1, kReceiveTimeoutMs) <= 0) break;
        char buffer[1024];
        ssize_t received = recv(connection, buffer, sizeof(buffer), 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) {
            complete = received == 0;
            break;
        }
        url.append(buffer, static_cast<std::size_t>(received));
    }
    // Runs before the close the sender waits for, so a slow receiver holds up that sender and the
    // next connections.
    if (complete && url.size() <= kMaxUrlBytes) receiver_(url);
    close(connection);
}

}  // namespace host
