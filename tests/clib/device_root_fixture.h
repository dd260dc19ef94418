/*
 * Makes a scratch folder on the host's disk for the running test and has the host layer use it as
 * device root until TearDown, which deletes it.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clib/device_path.h"
#include "platform/host/file_system.h"

// Gives each test an empty device root of its own below the temporary folder.
class DeviceRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test programs that run at the same time apart.
        root_ = std::filesystem::temp_directory_path() /
                ("velka-clib-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        host::SetDeviceRoot(root_.string());
    }
    void TearDown() override {
        host::SetDeviceRoot("");
        // Deleting entries needs write permission on the folder that holds them, so the owner's
        // rights are put back on the root first.
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }
    void MakeFile(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << content;
    }
    std::filesystem::path root_;
};
