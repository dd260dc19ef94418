#pragma once

#include <cstdint>

#include "core/messages/message_dispatcher.h"
#include "core/messages/window_port.h"

namespace velka::test {

// A window that owns a dispatcher and keeps what the loading notifications
// tell it: the last loading state, the lowest security level (4 bits) and
// the bytes added. It consumes no message.
class TestWindow : public WindowPort {
public:
    static constexpr int kNoSecurityLevel = 10;

    TestWindow() : dispatcher_(this) {}
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    MessageDispatcher* GetMessageDispatcher() override { return &dispatcher_; }
    int HandleMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    void SetLoadingState(int state, void*) override { loading_state_ = state; }
    void SetSecurityState(int level, int, void*) override {
        level &= 0xF;
        if (level < security_level_) security_level_ = level;
    }
    void AddProgress(std::int32_t bytes, int, void*) override { loaded_bytes_ += bytes; }

    int LoadingState() const { return loading_state_; }
    int SecurityLevel() const { return security_level_; }
    std::int64_t LoadedBytes() const { return loaded_bytes_; }

private:
    MessageDispatcher dispatcher_;
    int loading_state_ = 0;
    int security_level_ = kNoSecurityLevel;
    std::int64_t loaded_bytes_ = 0;
};

}  // namespace velka::test
