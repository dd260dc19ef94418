#pragma once

#include <string>

#include "platform/host/host_types.h"

namespace velka {

// Connection-status values of the notices to the main window.
inline constexpr unsigned kConnectionConnected = 0x10;

// The network connection: always there on this platform.
//
// Stand-in: Init records where notices would go and Release has nothing to
// give back; the connection manager with its notices replaces it.
class ConnectionManager {
public:
    static ConnectionManager* Instance() {
        static ConnectionManager manager;
        return &manager;
    }
    [[nodiscard]] int Init(host::WindowHandle window, unsigned notice_message, const char16_t* caption) {
        window_ = window;
        notice_message_ = notice_message;
        caption_ = caption ? caption : u"";
        return 0;
    }
    void Release() {}

private:
    host::WindowHandle window_ = nullptr;
    unsigned notice_message_ = 0;
    std::u16string caption_;
};

}  // namespace velka
