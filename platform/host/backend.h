#pragma once

#include <cstdint>
#include <string>

namespace host {

class Framebuffer;
struct MessageBoxRequest;

inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

// Shows the framebuffer and feeds input. The window system calls Wait when it
// has nothing to deliver; Wake may be called from any thread and makes a
// running or the next Wait return at once.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void Wait(std::uint32_t timeout_ms) = 0;
    virtual void Wake() = 0;
    // Takes the input that has arrived, without waiting; main thread.
    virtual void Poll() {}
    // True when typed text arrives from the backend itself (as WM_CHAR), so
    // that translating key-downs must not produce it a second time.
    virtual bool DeliversText() const { return false; }
    // The answer of a message box that nobody can answer (no display): its
    // default button, with what it said written to standard error.
    virtual int ShowMessageBox(const MessageBoxRequest& request);
    // Writes what the device shows as a PNG file: the framebuffer, or what
    // the backend's window really shows.
    virtual bool WriteScreenshot(const Framebuffer& screen, const std::string& path);
};

}  // namespace host
