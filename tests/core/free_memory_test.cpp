#include "core/memory/free_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "memory_test_support.h"

namespace velka {
namespace {

// Every step of FreeMemory leaves its mark here.
std::vector<std::string> GlobalSteps;

// A cache registered as the URL manager's: it holds real heap blocks that
// trimming and emptying give back.
struct TestCache {
    std::vector<void*> blocks;
    void Fill(int count) {
        for (int i = 0; i < count; ++i) blocks.push_back(AllocateOrThrow(4096));
    }
    void Empty() {
        for (void* block : blocks) Deallocate(block);
        blocks.clear();
    }
};
TestCache GlobalCache;

class FreeMemoryTest : public test::MemoryTest {
protected:
    void SetUp() override {
        MemoryTest::SetUp();
        GlobalSteps.clear();
        MemoryHooks& hooks = GetMemoryHooks();
        hooks.image_set_cache_size = [](std::int32_t size, std::int32_t) {
            GlobalSteps.push_back("image size " + std::to_string(size));
        };
        hooks.image_free_memory = [] { GlobalSteps.push_back("image free"); };
        hooks.url_trim_cache = [](std::uint32_t target) {
            GlobalSteps.push_back("url trim " + std::to_string(target));
        };
        hooks.url_free_unused_resources = [] { GlobalSteps.push_back("url idle"); };
        hooks.url_empty_cache = [] {
            GlobalSteps.push_back("url empty");
            GlobalCache.Empty();
        };
        hooks.script_request_collection = [](int force, int delay) {
            GlobalSteps.push_back("script collect " + std::to_string(force) + " " + std::to_string(delay));
        };
        hooks.stop_loading_windows = [] { GlobalSteps.push_back("stop windows"); };
        hooks.flush_char_table_cache = [] { GlobalSteps.push_back("char tables"); };
    }
    void TearDown() override {
        GlobalCache.Empty();
        MemoryTest::TearDown();
    }
};

TEST_F(FreeMemoryTest, FreesEverywhereInOrderAndRefillsTheReserve) {
    manager_->SetImageCacheSize(300000);
    test::TestDocument cached(manager_, 5000);
    cached.Hide();
    GlobalSteps.clear();
    EXPECT_EQ(FreeMemory(true, true), test::GlobalClockNow);
    EXPECT_EQ(cached.asked, 1);
    EXPECT_EQ(GlobalSteps, (std::vector<std::string>{"image size 0", "image free", "image size 300000",
                                                     "url trim 0", "url idle", "script collect 1 0",
                                                     "stop windows", "char tables", "url empty"}));
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);

    GlobalSteps.clear();
    test::GlobalClockNow += 10;
    FreeMemory(false, false);
    // The purge finds the cache empty a second time: its fallback to the URL
    // manager comes first.
    EXPECT_EQ(GlobalSteps,
              (std::vector<std::string>{"url idle", "image size 0", "image free", "image size 300000",
                                        "url trim 0", "url idle", "script collect 1 0", "char tables"}));
}

TEST_F(FreeMemoryTest, SkipsManagersThatDoNotExist) {
    MemoryHooks& hooks = GetMemoryHooks();
    hooks = MemoryHooks{};
    hooks.now = test::TestClock;
    hooks.available_physical_memory = [] { return 1u << 30; };
    GlobalMemoryManager = nullptr;
    EXPECT_EQ(FreeMemory(true, true), test::GlobalClockNow);
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);
}

TEST_F(FreeMemoryTest, ThrottledRunsAreAtLeastFourSecondsApart) {
    EXPECT_EQ(FreeMemoryThrottled(false, false), test::GlobalClockNow);
    test::GlobalClockNow += 3;
    GlobalSteps.clear();
    EXPECT_EQ(FreeMemoryThrottled(false, true), 0);
    EXPECT_TRUE(GlobalSteps.empty());
    test::GlobalClockNow += 1;
    EXPECT_EQ(FreeMemoryThrottled(false, true), test::GlobalClockNow);
    EXPECT_EQ(GlobalSteps.back(), "url empty");
}

TEST_F(FreeMemoryTest, StoppingWindowsDoesNotRecurse) {
    static int inner_runs;
    inner_runs = 0;
    GetMemoryHooks().stop_loading_windows = [] {
        GlobalSteps.push_back("stop windows");
        // A window that reloads while it stops runs out of memory again.
        ++inner_runs;
        EXPECT_EQ(FreeMemoryNow(), 1);
    };
    FreeMemoryNow();
    EXPECT_EQ(inner_runs, 1);
    // The inner run stopped before the windows; the outer one went on.
    EXPECT_EQ(std::count(GlobalSteps.begin(), GlobalSteps.end(), "stop windows"), 1);
    EXPECT_EQ(std::count(GlobalSteps.begin(), GlobalSteps.end(), "char tables"), 1);
    EXPECT_EQ(std::count(GlobalSteps.begin(), GlobalSteps.end(), "url trim 0"), 2);
}

// The whole path: the reserve carries a failing allocation, the next failure
// is reported as a flag, and the dispatcher's handling of the flag purges the
// caches and fills the reserve again.
int GlobalReportedHard = -1;

TEST_F(FreeMemoryTest, OutOfMemoryReleasesTheReservePurgesTheCachesAndReports) {
    GlobalCache.Fill(8);
    test::TestDocument cached(manager_, 20000);
    cached.Hide();
    GetMemoryHooks().set_out_of_memory_flags = [](int hard) { GlobalReportedHard = hard; };
    ReserveEmergencyMemory();

    // The heap is exhausted until the reserve is given back.
    SetAllocationFailureHook([](std::size_t) { return EmergencyReserveTotal() > 0; });
    void* carried = AllocateOrThrow(1024);
    EXPECT_EQ(EmergencyReserveTotal(), 0u);
    Deallocate(carried);

    // Now nothing is left: the boundary that catches -2 reports it.
    SetAllocationFailureHook([](std::size_t) { return true; });
    try {
        AllocateOrThrow(1024);
        ADD_FAILURE() << "allocation should have failed";
    } catch (int status) {
        MemoryManager::ReportStatus(status);
    }
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(GlobalReportedHard, 1);

    // The global dispatcher handles the flag at its next message.
    GlobalSteps.clear();
    OnOutOfMemoryFlag();
    EXPECT_EQ(cached.asked, 1);
    EXPECT_EQ(manager_->DocumentMemory(), 0u);
    EXPECT_NE(std::find(GlobalSteps.begin(), GlobalSteps.end(), "stop windows"), GlobalSteps.end());
    EXPECT_EQ(std::find(GlobalSteps.begin(), GlobalSteps.end(), "url empty"), GlobalSteps.end());
    EXPECT_EQ(EmergencyReserveTotal(), kEmergencyReserveSize);

    // Reports within 4 seconds free nothing more.
    GlobalSteps.clear();
    test::GlobalClockNow += 3;
    OnOutOfMemoryFlag();
    EXPECT_TRUE(GlobalSteps.empty());
}

TEST_F(FreeMemoryTest, ASoftFailureTakesTheTurnOfTheNextOutOfMemoryReport) {
    OnSoftFailureFlag();
    EXPECT_TRUE(OnWriteErrorFlag());
    EXPECT_FALSE(OnWriteErrorFlag());
    EXPECT_TRUE(GlobalSteps.empty());
    test::GlobalClockNow += 2;
    OnOutOfMemoryFlag();
    EXPECT_TRUE(GlobalSteps.empty());
    test::GlobalClockNow += 2;
    OnOutOfMemoryFlag();
    EXPECT_FALSE(GlobalSteps.empty());
}

TEST_F(FreeMemoryTest, ScriptEngineMemoryCheckReachesTheEngineWhenItExists) {
    static int checks;
    checks = 0;
    CheckScriptEngineMemory();
    GetMemoryHooks().script_check_memory = [] { ++checks; };
    CheckScriptEngineMemory();
    EXPECT_EQ(checks, 1);
}

}  // namespace
}  // namespace velka
