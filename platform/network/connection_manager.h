#pragma once

#include <cstdint>
#include <vector>

#include "core/text/uni_string.h"
#include "platform/host/host_types.h"

namespace velka {

// Connection-status values of the notices to the main window.
inline constexpr unsigned kConnectionConnected = 0x10;

// What the connection manager answers while a script is installed: tests
// use it to drive the main window's connection notices (connected, failed,
// released) without a network to bring up or lose.
struct ConnectionScript {
    unsigned status = kConnectionConnected;  // GetStatus
    int request_accepted = 1;                // ConnectAsync / ConnectSync
    int release_result = 1;                  // Release
    // Posted to the notification window, in order, by each ConnectAsync that
    // was accepted.
    std::vector<unsigned> notices;
    // Filled by the manager: how often each request was made.
    int async_requests = 0;
    int sync_requests = 0;
    int releases = 0;
};

// The link to the Internet. On this platform the link is always up: requests
// succeed at once, an asynchronous request notifies the main window that the
// link is connected, and the status is always "connected". There is no list
// of destination networks to offer the user, so AskToConnect never asks.
class ConnectionManager {
public:
    static ConnectionManager* Instance();

    // Where notices go: the window, its message and the message-box caption.
    // 0, or the status of copying the caption.
    [[nodiscard]] int Init(host::WindowHandle window, unsigned notice_message, const char16_t* caption);
    // 1 when the request was accepted; the notification window then hears
    // the connection's status.
    int ConnectAsync();
    // 1 when the link was established within the time-out.
    int ConnectSync(std::uint32_t timeout_ms);
    // The link's status; 0 when it cannot be read.
    unsigned GetStatus();
    // 0 when the link is (or is being) established, -1 when the request failed.
    int EnsureConnected(int synchronous);
    // 1 when the link was given back.
    int Release();
    // 1 when the user agreed to connect; never asked here (no destination
    // networks to describe), so 0.
    int AskToConnect();

    // Installs a script (null: the platform's own behaviour). Not owned.
    void SetScript(ConnectionScript* script) { script_ = script; }

    host::WindowHandle NotificationWindow() const { return window_; }
    const UniString& Caption() const { return caption_; }

private:
    ConnectionManager() = default;

    host::WindowHandle window_ = nullptr;
    unsigned notice_message_ = 0;
    UniString caption_;
    ConnectionScript* script_ = nullptr;
};

// What creating a socket or a resolver does first: unless the link is
// reported connected, a synchronous connect of at most 1000 ms; the outcome
// is ignored (the connection's own failure shows later).
void BringUpConnection();

}  // namespace velka
