/*
 * Checks the monitor that looks at free memory at intervals and frees more as pressure rises. The
 * fixture's hooks stand in for the system: they report a chosen amount of memory, record
 * subscriptions and posted checks, and can refuse a post. Tests call OnMessage directly in place
 * of a dispatcher and move the clock themselves, so nothing waits. The size of the emergency
 * reserve shows whether a check freed memory.
 */
#include "core/memory/memory_monitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/status.h"
#include "memory_test_support.h"

namespace velka {
namespace {

// The level is the number of halvings of 1048576 until the available bytes are no longer below the
// result. For 700 * 1024 = 716800, one halving to 524288 is enough, so the level is 1. With 0
// bytes the threshold itself must reach 0, which takes 21 halvings.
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

std::uint32_t GlobalAvailable = 0;
std::vector<std::uint32_t> GlobalPosts;
int GlobalRefusePosts = 0;
std::vector<std::size_t> GlobalReserveAtPost;
std::vector<MemoryMonitor*> GlobalSubscribed;
int GlobalEmpties = 0;

class MemoryMonitorTest : public test::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        // 1 GiB is well above the first threshold, so a check frees nothing unless a test lowers
        // the amount.
        GlobalAvailable = 1u << 30;
        GlobalPosts.clear();
        GlobalReserveAtPost.clear();
        GlobalSubscribed.clear();
        GlobalRefusePosts = 0;
        GlobalEmpties = 0;
        MemoryHooks& hooks = GetMemoryHooks();
        hooks.available_physical_memory = [] { return GlobalAvailable; };
        hooks.subscribe_memory_check = [](MemoryMonitor* monitor) {
            GlobalSubscribed.push_back(monitor);
            return 0;
        };
        hooks.unsubscribe_memory_check = [](MemoryMonitor* monitor) {
            EXPECT_EQ(GlobalSubscribed.back(), monitor);
            GlobalSubscribed.pop_back();
        };
        hooks.post_memory_check = [](std::uint32_t delay) {
            GlobalPosts.push_back(delay);
            // Notes the reserve at the moment of each post, which tells whether it was released
            // before a retry.
            GlobalReserveAtPost.push_back(EmergencyReserveTotal());
            // Counts down the posts still to be refused; 0 reports a refusal and 1 a post that was
            // accepted.
            if (GlobalRefusePosts > 0) {
                --GlobalRefusePosts;
                return 0;
            }
            return 1;
        };
        hooks.url_empty_cache = [] { ++GlobalEmpties; };
    }
    void TearDown() override {
        // Stop uses the unsubscribe hook, so it runs before the base class tears down. It also
        // runs after tests that leave no monitor running.
        MemoryMonitor::Stop();
        MemoryTest::TearDown();
    }
};

TEST_F(MemoryMonitorTest, StartSubscribesAndPostsTheFirstCheck) {
    MemoryMonitor::Start();
    ASSERT_NE(MemoryMonitor::Running(), nullptr);
    EXPECT_EQ(GlobalSubscribed, (std::vector<MemoryMonitor*>{MemoryMonitor::Running()}));
    EXPECT_EQ(GlobalPosts, (std::vector<std::uint32_t>{1000}));
    // Fills the reserve first, so that the 0 checked below shows that Stop gave it back.
    ReserveEmergencyMemory();
    MemoryMonitor::Stop();
    EXPECT_EQ(MemoryMonitor::Running(), nullptr);
    EXPECT_TRUE(GlobalSubscribed.empty());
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
        GlobalAvailable = step.available;
        test::GlobalClockNow += step.seconds_later;
        (void)ReleaseEmergencyMemory();
        std::size_t posted_before = GlobalPosts.size();
        EXPECT_EQ(monitor->OnMessage(MSG_MEMORY_CHECK, 0, 0), kStatusOk);
        // The reserve was released just before the check, so a total above 0 means that this check
        // ran the freeing step, which fills it again.
        EXPECT_EQ(EmergencyReserveTotal() > 0, step.freed) << step.available;
        EXPECT_EQ(GlobalEmpties, step.empties);
        EXPECT_EQ(GlobalPosts.size(), posted_before + 1);
        EXPECT_EQ(GlobalPosts.back(), 1000u);
    }
}

TEST_F(MemoryMonitorTest, ARefusedPostIsRetriedWithTheReserveReleased) {
    MemoryMonitor::Start();
    ReserveEmergencyMemory();
    // Forgets the post made by Start, so that just the two attempts of this check are compared.
    GlobalPosts.clear();
    GlobalReserveAtPost.clear();
    GlobalRefusePosts = 1;
    EXPECT_EQ(MemoryMonitor::Running()->OnMessage(MSG_MEMORY_CHECK, 0, 0), kStatusOk);
    EXPECT_EQ(GlobalPosts, (std::vector<std::uint32_t>{1000, 1000}));
    // The first attempt is made with the reserve held and the second with it released. Afterwards
    // it is held again, and memory is plentiful here, so that is not the work of the pressure
    // step.
    EXPECT_EQ(GlobalReserveAtPost, (std::vector<std::size_t>{kEmergencyReserveSize, 0}));
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);
}

}  // namespace
}  // namespace velka
