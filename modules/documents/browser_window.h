#pragma once

#include <cstdint>

#include "core/messages/message_dispatcher.h"
#include "core/messages/window_port.h"

namespace velka {

// The core window object: one per browser window, owner of the window's
// message dispatcher.
//
// Stand-in: only what the core's messages and loading notifications use is
// declared. The
// setters keep the value they were told; telling the user interface and the
// window's message handler, and the window's documents, arrive with the
// documents subsystem, which replaces this class.
class BrowserWindow : public WindowPort {
public:
    // Security level of a window before any level was set.
    static constexpr int kNoSecurityLevel = 10;

    BrowserWindow() : dispatcher_(this) {}
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    MessageDispatcher* message_dispatcher() override { return &dispatcher_; }

    // The stand-in consumes nothing.
    int HandleMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override {
        (void)message, (void)first, (void)second;
        return 0;
    }

    void SetLoadingState(int state, void* data) override {
        (void)data;
        loading_state_ = state;
    }
    void SetSecurityState(int level, int flag, void* data) override {
        (void)flag, (void)data;
        level &= 0xF;
        if (level < security_level_) security_level_ = level;
    }
    void AddProgress(std::int32_t bytes, int flag, void* data) override {
        (void)flag, (void)data;
        loaded_bytes_ += bytes;
    }

    int loading_state() const { return loading_state_; }
    int security_level() const { return security_level_; }
    std::int64_t loaded_bytes() const { return loaded_bytes_; }

private:
    MessageDispatcher dispatcher_;
    int loading_state_ = 0;
    int security_level_ = kNoSecurityLevel;
    std::int64_t loaded_bytes_ = 0;
};

}  // namespace velka
