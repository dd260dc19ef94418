/*
 * Supplies the message pump and the loopback sockets of the network tests. SetUp starts the core
 * and its main window and then makes sink_ the target of the global message queue, so core
 * messages are recorded and passed on while PumpUntil runs the loop on the test's own thread.
 * PlainSocket owns one descriptor and plays the far end of a connection.
 */
#include "network_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "platform/network/resolver_manager.h"
#include "platform/network/socket_address_factory.h"
#include "platform/platform_message_queue.h"

void NetworkSink::DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                          std::intptr_t second) {
    // Recorded before delivery, so the list already holds the message while its handler runs.
    messages.push_back({message, dispatcher, first, second});
    CoreMessageSink::DispatchPlatformMessage(message, dispatcher, first, second);
}

void NetworkTest::SetUp() {
    PlatformTest::SetUp();
    CreateMainWindow();
    ASSERT_NE(velka::GlobalMessageQueue, nullptr);
    velka::GlobalMessageQueue->SetTarget(&sink_);
    // Core start-up made the resolver manager and the socket factories.
    ASSERT_NE(velka::GlobalResolverManager, nullptr);
    ASSERT_NE(velka::GlobalSocketAddressFactory, nullptr);
}

bool NetworkTest::PumpUntil(const std::function<bool()>& condition, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            host::TranslateMessage(message);
            host::DispatchMessage(message);
            // As the main loop does: core messages wait while window
            // messages are pending and are woken for afterwards.
            velka::GlobalMessageQueue->Kick();
            // Tested after each message, so pumping stops at the first one that fulfils the
            // condition and leaves the rest queued.
            if (condition()) return true;
        }
        // Tested with an empty queue too, as another thread may fulfil it, and before the
        // deadline, so a timeout of 0 still makes one full pass.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void NetworkTest::PumpFor(int milliseconds) {
    (void)PumpUntil([] { return false; }, milliseconds);
}

PlainSocket::~PlainSocket() {
    Reset();
}

PlainSocket& PlainSocket::operator=(PlainSocket&& other) noexcept {
    if (this != &other) {
        // The old descriptor is closed first; without the self-check a move onto itself would
        // close the socket it should keep.
        Reset();
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

void PlainSocket::Reset() {
    if (handle_ >= 0) close(handle_);
    handle_ = -1;
}

PlainSocket PlainSocket::Listen(int backlog) {
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) return PlainSocket();
    // Owned from here on, so the failure return below closes the descriptor.
    PlainSocket result(handle);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays 0, which lets bind pick a free one; Port() reads it back.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(handle, backlog) != 0)
        return PlainSocket();
    return result;
}

std::uint16_t PlainSocket::Port() const {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getsockname(handle_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

PlainSocket PlainSocket::Accept(int timeout_ms) const {
    pollfd ready{handle_, POLLIN, 0};
    // A timeout gives 0 and an error -1, both an empty socket; a failed accept4 returns -1, which
    // is empty as well.
    if (poll(&ready, 1, timeout_ms) != 1) return PlainSocket();
    return PlainSocket(accept4(handle_, nullptr, nullptr, SOCK_CLOEXEC));
}
