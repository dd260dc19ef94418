/*
 * Gives a test a running window system and a record of what reaches its windows. SetUp makes the
 * configuration, lets the test adjust it, starts the system and registers the class that
 * MakeWindow uses. A dispatched message goes to RecordingProcedure, which stores it, offers it to
 * the hook and otherwise passes it to the default handling. That procedure is a static function
 * without a fixture object, so the record and the hook are static too and outlive a single test:
 * SetUp empties the record and the destructor clears the hook.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/window_messages.h"
#include "temporary_folder.h"
#include "platform/host/window_system.h"

// A fresh window system over a temporary device root, with one window class
// whose procedure records every message it gets.
class HostTest : public ::testing::Test {
protected:
    struct Received {
        host::WindowHandle window;
        unsigned id;
        host::WParam wparam;
        host::LParam lparam;
    };

    void SetUp() override {
        root_ = MakeTemporaryFolder("velka-host");
        ASSERT_FALSE(root_.empty());
        host::DeviceConfig config;
        config.root = root_;
        config.exit_after_ms = exit_after_ms_;
        // Called once the root folder exists but before the system is built, so an override can
        // use root_ and its settings still take effect.
        Configure(config);
        system_ = std::make_unique<host::WindowSystem>(config);
        received_.clear();
        host::WindowClass recorder{0, &HostTest::RecordingProcedure, u"Recorder"};
        ASSERT_TRUE(host::RegisterWindowClass(recorder));
    }

    void TearDown() override {
        // The system goes first, while its root folder still exists.
        system_.reset();
        std::filesystem::remove_all(root_);
    }

    // A test's own settings of the device.
    virtual void Configure(host::DeviceConfig&) {}

    host::WindowHandle MakeWindow(unsigned style = 0) {
        return host::CreateWindow(0, u"Recorder", u"", style, 0, 0, 10, 10, nullptr, nullptr);
    }

    // Handles messages until the quit message; answers its exit code.
    static int RunLoop() {
        host::Message message;
        // The quit message ends the loop but still fills `message`, which is why its wparam can be
        // read afterwards.
        while (host::GetMessage(message)) {
            host::TranslateMessage(message);
            host::DispatchMessage(message);
        }
        return static_cast<int>(message.wparam);
    }

    static std::vector<unsigned> Ids(unsigned first_private = 0) {
        std::vector<unsigned> ids;
        for (const Received& r : received_)
            if (r.id >= first_private) ids.push_back(r.id);
        return ids;
    }

    static host::LResult RecordingProcedure(host::WindowHandle window, unsigned message, host::WParam wparam,
                                            host::LParam lparam) {
        // Recorded before the hook runs, so messages that a hook keeps to itself are in the record
        // too, and an outer message stands before those of a loop nested in it.
        received_.push_back({window, message, wparam, lparam});
        if (hook_) {
            // Starts without a value: a hook that returns true must have set it.
            host::LResult result;
            if (hook_(window, message, wparam, lparam, result)) return result;
        }
        return host::DefWindowProc(window, message, wparam, lparam);
    }

    // A test may take messages before the recorder's default handling.
    using Hook = bool (*)(host::WindowHandle, unsigned, host::WParam, host::LParam, host::LResult&);
    static inline Hook hook_ = nullptr;
    static inline std::vector<Received> received_;

    // Read by SetUp, so a derived fixture has to set it before calling HostTest::SetUp.
    std::uint32_t exit_after_ms_ = 0;
    std::string root_;
    std::unique_ptr<host::WindowSystem> system_;

public:
    ~HostTest() override { hook_ = nullptr; }
};
