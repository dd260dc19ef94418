#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform_fixture.h"

// Records the core messages the queue hands out and then delivers them as
// core start-up's receiver does: the resolver's results reach the resolver
// manager through the global dispatcher.
class NetworkSink : public velka::CoreMessageSink {
public:
    void DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                 std::intptr_t second) override;
    std::vector<RecordedCoreMessage> messages;
};

// A core with the address factory and the resolver manager, over the main
// window of the start routine.
class NetworkTest : public PlatformTest {
protected:
    void SetUp() override;

    // Runs the main loop's work until the condition holds or the time is up;
    // whether it held.
    static bool PumpUntil(const std::function<bool()>& condition, int timeout_ms = 5000);
    // Runs the main loop's work for that long.
    static void PumpFor(int milliseconds);

    NetworkSink sink_;
};

// A plain blocking loopback socket of the test's own, for the other end.
class PlainSocket {
public:
    PlainSocket() = default;
    explicit PlainSocket(int handle) : handle_(handle) {}
    ~PlainSocket();
    PlainSocket(PlainSocket&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    PlainSocket& operator=(PlainSocket&& other) noexcept;

    // A listener on 127.0.0.1 with a port of the system's choice.
    static PlainSocket Listen(int backlog);
    std::uint16_t Port() const;
    // The next connection, waiting at most the time given; an empty socket
    // when none came.
    PlainSocket Accept(int timeout_ms = 5000) const;
    int Handle() const { return handle_; }
    explicit operator bool() const { return handle_ >= 0; }
    void Reset();

private:
    int handle_ = -1;
};
