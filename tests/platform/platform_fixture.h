#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/messages/core_message_sink.h"
#include "platform/host/file_system.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"

// A window system over a temporary device root for one test; the program's
// process-wide values are put back afterwards.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start routine's steps up to the main window.
    void CreateMainWindow();
    // Handles window messages until none is left.
    static void Drain();
    // The same as the main loop does it: keys of the program's windows go to
    // the input router first.
    static void DrainThroughRouter();

    std::uint32_t exit_after_ms_ = 0;
    // The device profile of the screen ("qvga" 240x320, "vga" 480x640).
    std::string profile_ = "qvga";
    std::string root_;
    std::unique_ptr<host::WindowSystem> system_;
};

// Records the core messages the queue hands out.
struct RecordedCoreMessage {
    unsigned message;
    void* dispatcher;
    std::uintptr_t first;
    std::intptr_t second;
};

class RecordingSink : public velka::CoreMessageSink {
public:
    void DispatchPlatformMessage(unsigned message, void* dispatcher, std::uintptr_t first,
                                 std::intptr_t second) override {
        messages.push_back({message, dispatcher, first, second});
        if (on_message) on_message(message);
    }
    std::vector<RecordedCoreMessage> messages;
    void (*on_message)(unsigned message) = nullptr;
};
