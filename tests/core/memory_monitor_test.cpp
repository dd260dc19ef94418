#include "core/memory/memory_monitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/status.h"
#include "memory_test_support.h"

namespace velka {
namespace {

TEST(MemoryPressureLevel, HalvesOneMegabyteUntilTheMemoryIsNoLongerBelowIt) {
    struct Case {
        std::uint32_t available;
        int level;
    };
    const Case cases[] = {
        {0xffffffffu, 0}, {1048576, 0}, {1048575, 1}, {700 * 1024, 1}, {524288, 1},
        {524287, 2},      {300 * 1024, 2}, {1, 20},   {0, 21},
    };
    for (const Case& c : cases) EXPECT_EQ(MemoryPressureLevel(c.available), c.level) << c.available;
}

std::uint32_t available = 0;
std::vector<std::uint32_t> posts;
int refuse_posts = 0;
std::vector<std::size_t> reserve_at_post;
std::vector<MemoryMonitor*> subscribed;
int empties = 0;

class MemoryMonitorTest : public test::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        available = 1u << 30;
        posts.clear();
        reserve_at_post.clear();
        subscribed.clear();
        refuse_posts = 0;
        empties = 0;
        MemoryHooks& hooks = GetMemoryHooks();
        hooks.available_physical_memory = [] { return available; };
        hooks.subscribe_memory_check = [](MemoryMonitor* monitor) {
            subscribed.push_back(monitor);
            return 0;
        };
        hooks.unsubscribe_memory_check = [](MemoryMonitor* monitor) {
            EXPECT_EQ(subscribed.back(), monitor);
            subscribed.pop_back();
        };
        hooks.post_memory_check = [](std::uint32_t delay) {
            posts.push_back(delay);
            reserve_at_post.push_back(EmergencyReserveTotal());
            if (refuse_posts > 0) {
                --refuse_posts;
                return 0;
            }
            return 1;
        };
        hooks.url_empty_cache = [] { ++empties; };
    }
    void TearDown() override {
        MemoryMonitor::Stop();
        MemoryTest::TearDown();
    }
};

TEST_F(MemoryMonitorTest, StartSubscribesAndPostsTheFirstCheck) {
    MemoryMonitor::Start();
    ASSERT_NE(MemoryMonitor::Running(), nullptr);
    EXPECT_EQ(subscribed, (std::vector<MemoryMonitor*>{MemoryMonitor::Running()}));
    EXPECT_EQ(posts, (std::vector<std::uint32_t>{1000}));
    ReserveEmergencyMemory();
    MemoryMonitor::Stop();
    EXPECT_EQ(MemoryMonitor::Running(), nullptr);
    EXPECT_TRUE(subscribed.empty());
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
}

TEST_F(MemoryMonitorTest, StartFailsWithoutADispatcherOrASubscription) {
    GetMemoryHooks().subscribe_memory_check = nullptr;
    EXPECT_THROW(MemoryMonitor::Start(), int);
    GetMemoryHooks().subscribe_memory_check = [](MemoryMonitor*) { return kStatusOutOfMemory; };
    try {
        MemoryMonitor::Start();
        ADD_FAILURE() << "start should have failed";
    } catch (int status) {
        EXPECT_EQ(status, kStatusOutOfMemory);
    }
    EXPECT_EQ(MemoryMonitor::Running(), nullptr);
}

TEST_F(MemoryMonitorTest, FreesMemoryByPressureAndPostsTheNextCheck) {
    MemoryMonitor::Start();
    MemoryMonitor* monitor = MemoryMonitor::Running();
    struct Step {
        std::uint32_t available;
        int seconds_later;
        bool freed;
        int empties;
    };
    const Step steps[] = {
        {2u << 20, 5, false, 0},   // plenty: nothing
        {700 * 1024, 0, true, 0},  // level 1: freeing without emptying the cache
        {300 * 1024, 1, false, 0}, // level 2, but within 4 seconds of that run
        {300 * 1024, 4, true, 1},  // level 2: the cache is emptied too
    };
    for (const Step& step : steps) {
        available = step.available;
        test::clock_now += step.seconds_later;
        (void)ReleaseEmergencyMemory();
        std::size_t posted_before = posts.size();
        EXPECT_EQ(monitor->OnMessage(MSG_MEMORY_CHECK, 0, 0), kStatusOk);
        EXPECT_EQ(EmergencyReserveTotal() > 0, step.freed) << step.available;
        EXPECT_EQ(empties, step.empties);
        EXPECT_EQ(posts.size(), posted_before + 1);
        EXPECT_EQ(posts.back(), 1000u);
    }
}

TEST_F(MemoryMonitorTest, ARefusedPostIsRetriedWithTheReserveReleased) {
    MemoryMonitor::Start();
    ReserveEmergencyMemory();
    posts.clear();
    reserve_at_post.clear();
    refuse_posts = 1;
    EXPECT_EQ(MemoryMonitor::Running()->OnMessage(MSG_MEMORY_CHECK, 0, 0), kStatusOk);
    EXPECT_EQ(posts, (std::vector<std::uint32_t>{1000, 1000}));
    EXPECT_EQ(reserve_at_post, (std::vector<std::size_t>{kEmergencyReserveSize, 0}));
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);
}

}  // namespace
}  // namespace velka
