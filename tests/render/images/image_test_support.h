/*
 * Runs the real image manager in tests without a window, with the test standing in for the network
 * and the event loop. A test lets bytes arrive in a data source, asks the manager for an image on
 * it and adds a counting user, then pumps the queue or feeds the image by hand and looks at what
 * the user heard. The fixture publishes its parts through global pointers.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/message_dispatcher.h"
#include "core/messages/message_queue_port.h"
#include "core/messages/pumped_message_queue.h"
#include "platform/host/window_system.h"
#include "platform/host_platform_factory.h"
#include "platform/platform_factory.h"
#include "render/images/arrived_data_source.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"

namespace velka::test {

inline std::vector<std::uint8_t> ReadGifFixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(VELKA_SOURCE_DIR) / "tests/render/images/gif" / (name + ".gif"),
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The tests' data source, with arrivals from byte vectors.
class StoredData : public ArrivedDataSource {
public:
    using ArrivedDataSource::ArrivedDataSource;
    using ArrivedDataSource::Arrive;
    // The gtest ASSERT macros return from the current function only, so a failed arrival marks the
    // test failed while the calling test runs on.
    void Arrive(const std::vector<std::uint8_t>& data) { ASSERT_TRUE(Arrive(data.data(), data.size())); }
    void ArriveInBlocks(const std::vector<std::uint8_t>& data, std::size_t block) {
        // The base's name is spelled out because this overload hides it.
        ASSERT_TRUE(ArrivedDataSource::ArriveInBlocks(data.data(), data.size(), block));
    }
};

// A visible user that counts what it hears.
class CountingUser final : public ImageUser {
public:
    void OnImageProgress() override { ++progress; }
    void OnImageFailed(int status) override { failures.push_back(status); }

    int progress = 0;
    std::vector<int> failures;
};

// The image manager as core start-up makes it, over a headless 32-bit
// screen, the global dispatcher and a queue the test pumps.
class ImageManagerTest : public ::testing::Test {
protected:
    ImageManagerTest() : system_(Config()) {}

    void SetUp() override {
        // The globals are set before the manager is created and cleared after it is deleted, in
        // reverse order.
        GlobalPlatformFactory = &factory_;
        GlobalMessageQueuePort = &queue_;
        GlobalDispatcher = new MessageDispatcher();
        CreateImageManager();
        manager_ = GlobalImageManager;
        // A limit this high keeps trimming out of the way until a test lowers it.
        manager_->SetCacheSize(1 << 30, ImageTrimMode::kNotLockedNorShown);
    }
    void TearDown() override {
        DeleteImageManager();
        delete GlobalDispatcher;
        GlobalDispatcher = nullptr;
        GlobalMessageQueuePort = nullptr;
        GlobalPlatformFactory = nullptr;
    }

    static host::DeviceConfig Config() {
        host::DeviceConfig config;
        config.bits_per_pixel = 32;
        return config;
    }

    host::WindowSystem system_;
    HostPlatformFactory factory_;
    PumpedMessageQueue queue_;
    ImageManager* manager_ = nullptr;
};

}  // namespace velka::test
