#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/message_loop.h"
#include "platform/shell_windows.h"
#include "platform/startup/core_startup.h"
#include "platform/startup/main_window.h"
#include "platform/startup/module_startup.h"
#include "platform/startup/start_routine.h"
#include "platform/startup/startup_steps.h"
#include "tests/host/temporary_folder.h"

// The platform's start-up with the modules' steps registered, over a
// temporary device.
class StartedProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTemporaryFolder("velka-startup");
        ASSERT_FALSE(root_.empty());
        host::DeviceConfig config;
        config.root = root_;
        system_ = std::make_unique<host::WindowSystem>(config);
        velka::GlobalClosingFlag = 0;
        velka::RegisterModuleStartup();
    }
    void TearDown() override {
        if (velka::GlobalMainWindowHandle) host::DestroyWindow(velka::GlobalMainWindowHandle);
        velka::ShutDownCore();
        velka::ClearStartupSteps();
        delete velka::GlobalPlatformFactory;
        velka::GlobalPlatformFactory = nullptr;
        velka::GlobalMainWindowHandle = nullptr;
        velka::GlobalClosingFlag = 0;
        system_.reset();
        std::filesystem::remove_all(root_);
    }
    // The settings stage and the core start-up run when the main window is
    // made.
    void Start() {
        velka::GlobalPlatformFactory = new velka::HostPlatformFactory();
        ASSERT_EQ(velka::RegisterWindowClasses(), 0);
        host::CreateWindow(0, velka::kMainWindowClass, velka::kMainWindowTitle, host::kWsClipChildren, host::kUseDefault,
                           host::kUseDefault, host::kUseDefault, host::kUseDefault, nullptr, nullptr);
        ASSERT_NE(velka::GlobalMainWindowHandle, nullptr);
    }
    // The data folder of the device, where the settings and the cookies
    // lie.
    std::string DataFolder() const { return root_ + "/Storage Card/Application Data/Velka"; }
    // The settings file read at start.
    void WriteSettings(const std::string& text) {
        std::filesystem::create_directories(DataFolder());
        std::ofstream(DataFolder() + "/velka.ini", std::ios::binary) << text;
    }

    std::string root_;
    std::unique_ptr<host::WindowSystem> system_;
};
