/*
 * Checks how the memory manager counts document memory, purges cached documents and hands out
 * spare records, scratch buffers and string copies. The fixture replaces the preference hook with
 * one that reads a global array, so a test turns caches on or off by writing to it. Test documents
 * enter the cache when hidden and count how often they are asked to free themselves, which shows
 * whom a purge visited.
 */
#include "core/memory/memory_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/memory/memory_pool.h"
#include "core/status.h"
#include "failure_injection.h"
#include "memory_test_support.h"

namespace velka {
namespace {

using test::TestDocument;

// Copies the ids in list order, so a test can compare the whole order of the cache at once. Each
// link must be an IdLink, since the cast is unchecked.
std::vector<std::uintptr_t> ListValues(const IdList& list) {
    std::vector<std::uintptr_t> values;
    for (ListLink* link = list.First(); link; link = link->Next()) values.push_back(static_cast<IdLink*>(link)->value);
    return values;
}

std::uintptr_t Id(const TestDocument& document) {
    return reinterpret_cast<std::uintptr_t>(&document);
}

// Answers the cache preferences from three switches.
int GlobalSwitches[3] = {0, 0, 1};
// The enum value is used directly as the index, so the array must follow the order of
// CachePreference.
int Switch(CachePreference which) {
    return GlobalSwitches[static_cast<int>(which)];
}

class MemoryManagerTest : public test::MemoryTest {
protected:
    // Tests change the switches, which are global, so they go back to 0, 0, 1 before each test.
    void SetUp() override {
        MemoryTest::SetUp();
        GlobalSwitches[0] = 0, GlobalSwitches[1] = 0, GlobalSwitches[2] = 1;
        GetMemoryHooks().cache_preference = Switch;
    }
};

// AddUsed without a limit check returns the count before the addition (0, then 300), while
// SubtractUsed returns the count after it: 500 - 100 = 400. Taking 1000 from 400 stops at 0
// instead of wrapping round.
TEST_F(MemoryManagerTest, CountsDocumentMemoryAndNeverGoesBelowZero) {
    EXPECT_EQ(manager_->AddUsed(300, false), 0u);
    EXPECT_EQ(manager_->AddUsed(200, false), 300u);
    EXPECT_EQ(manager_->SubtractUsed(100), 400u);
    EXPECT_EQ(manager_->SubtractUsed(1000), 0u);
    EXPECT_EQ(manager_->DocumentMemory(), 0u);
}

TEST_F(MemoryManagerTest, WithTheCachesSwitchedOffEveryCachedDocumentIsAsked) {
    // The limit is far above the 200 in use, so it is the switches and not the size that cause
    // both documents to be asked.
    manager_->SetDocumentCacheSize(1000000);
    TestDocument first(manager_, 100), second(manager_, 100);
    first.Hide();
    second.Hide();
    EXPECT_EQ(manager_->CheckLimit(), 1u);
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 1);
    EXPECT_EQ(manager_->DocumentMemory(), 0u);
    EXPECT_EQ(manager_->CachedDocuments().First(), nullptr);
}

TEST_F(MemoryManagerTest, WithTheCachesOnOnlyTheExcessIsPurged) {
    GlobalSwitches[1] = 1;  // "Cache Docs"
    manager_->SetDocumentCacheSize(250);
    TestDocument first(manager_, 100), second(manager_, 100), third(manager_, 100);
    for (TestDocument* document : {&first, &second, &third}) document->Hide();
    // Adding 0 with the flag set only runs the limit check, and the result is then that of the
    // purge. Freeing the first document leaves 200, which is under 250, so the second is not
    // asked.
    EXPECT_EQ(manager_->AddUsed(0, true), 1u);  // 300 of 250: the oldest goes
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 0);
    EXPECT_EQ(manager_->CheckLimit(), 200u);  // below the limit: the counter
    EXPECT_EQ(second.asked, 0);
}

TEST_F(MemoryManagerTest, ProtectedAndRefusingDocumentsStayBehindTheUnvisitedOnes) {
    TestDocument kept(manager_, 100), refusing(manager_, 100, true), freed(manager_, 100), unvisited(manager_, 100);
    for (TestDocument* document : {&kept, &refusing, &freed, &unvisited}) document->Hide();
    ASSERT_EQ(manager_->ProtectRecent(&kept), 0);
    // The count starts at 400. The protected document is passed over, the refusing one is asked in
    // vain, and the third frees 100, so the purge ends at 300 without reaching the fourth.
    // Documents that were visited but stayed go behind the unvisited one, so the next purge starts
    // with a fresh candidate.
    EXPECT_EQ(manager_->PurgeCache(50), 1);  // stops once the counter is below 350
    EXPECT_EQ(kept.asked, 0);
    EXPECT_EQ(refusing.asked, 1);
    EXPECT_EQ(unvisited.asked, 0);
    EXPECT_EQ(ListValues(manager_->CachedDocuments()),
              (std::vector<std::uintptr_t>{Id(unvisited), Id(kept), Id(refusing)}));
    EXPECT_EQ(manager_->PurgeCache(50), 1);
    EXPECT_EQ(manager_->PurgeCache(50), 0);  // only the kept ones are left
}

TEST_F(MemoryManagerTest, AnEmptyCacheFallsBackToTheUrlManagerAtMostEverySixSeconds) {
    // Static, so that the lambda can reach it without a capture; it is reset by hand because it
    // keeps its value if the test runs again in the same process.
    static int fallbacks;
    fallbacks = 0;
    GetMemoryHooks().url_free_unused_resources = [] { ++fallbacks; };
    const std::time_t created = test::GlobalClockNow;
    struct Step {
        std::time_t at;
        int fallbacks;
    };
    const Step steps[] = {
        {created + 10, 0},  // the first empty purge only counts
        {created + 11, 1},  // counted before, 6 seconds since creation
        {created + 12, 1},  // the count was restarted
        {created + 13, 1},  // counted, but within 6 seconds of the fallback
        {created + 17, 2},
    };
    // A fallback needs an earlier empty purge since the last fallback and at least 6 seconds since
    // that fallback or since creation. At +17 exactly 6 seconds have passed since +11, which is
    // enough.
    for (const Step& step : steps) {
        test::GlobalClockNow = step.at;
        EXPECT_EQ(manager_->PurgeCache(100), 0);
        EXPECT_EQ(fallbacks, step.fallbacks) << "at +" << step.at - created;
    }
}

TEST_F(MemoryManagerTest, OnlyTheTwoMostRecentlyProtectedDocumentsAreProtected) {
    TestDocument a(manager_, 0), b(manager_, 0), c(manager_, 0);
    // There is room for two, so protecting c drops a, the oldest.
    for (TestDocument* document : {&a, &b, &c}) ASSERT_EQ(manager_->ProtectRecent(document), 0);
    EXPECT_EQ(manager_->IsProtected(&a), 0);
    EXPECT_EQ(manager_->IsProtected(&b), 1);
    EXPECT_EQ(manager_->IsProtected(&c), 1);
    ASSERT_EQ(manager_->ProtectRecent(&b), 0);  // already protected: no change
    EXPECT_EQ(manager_->IsProtected(&c), 1);
}

TEST_F(MemoryManagerTest, ImageCacheSizeFollowsThePreferences) {
    static std::vector<std::int32_t> handed;
    handed.clear();
    GetMemoryHooks().image_set_cache_size = [](std::int32_t size, std::int32_t flag) {
        EXPECT_EQ(flag, 0);
        handed.push_back(size);
    };
    manager_->SetImageCacheSize(500000);  // "Cache Figs" on by default
    GlobalSwitches[2] = 0;
    manager_->SetImageCacheSize(500000);
    EXPECT_EQ(manager_->ImageCacheSize(), 0);
    GlobalSwitches[0] = 1;  // "Automatic RAM Cache" keeps the cache in use
    // The figure switch is still off here, yet the size is handed on in full, so either switch is
    // enough to keep the image cache.
    manager_->SetImageCacheSize(400000);
    EXPECT_EQ(handed, (std::vector<std::int32_t>{500000, 0, 400000}));
}

TEST_F(MemoryManagerTest, SpareRecordsAreRecycledAndMadeWhenUsedUp) {
    std::vector<SpareRecord*> taken;
    // Takes one record more than the manager starts with, so the last one has to be made on
    // demand.
    for (int i = 0; i < MemoryManager::kInitialSpareRecords + 1; ++i) {
        SpareRecord* record;
        ASSERT_EQ(manager_->TakeSpareRecord(record), 0);
        EXPECT_EQ(record->value, 0u);
        // Dirties each record, so that the 0 read after recycling shows the value is cleared and
        // not merely left over.
        record->value = 7;
        taken.push_back(record);
    }
    for (SpareRecord* record : taken) manager_->ReturnSpareRecord(record);
    SpareRecord* again;
    ASSERT_EQ(manager_->TakeSpareRecord(again), 0);
    EXPECT_EQ(again->value, 0u);
    manager_->ReturnSpareRecord(again);
}

TEST_F(MemoryManagerTest, ScratchBuffersHoldTheirFullLength) {
    for (int i = 0; i < MemoryManager::kScratchBufferCount; ++i) {
        char16_t* buffer = manager_->ScratchBuffer(i);
        ASSERT_NE(buffer, nullptr);
        // Writes the last unit to show that the full length is usable; the loop below then
        // compares each buffer with the earlier ones to show that none is handed out twice.
        buffer[MemoryManager::kScratchBufferUnits - 1] = u'x';
        for (int j = 0; j < i; ++j) EXPECT_NE(manager_->ScratchBuffer(j), buffer);
    }
}

TEST_F(MemoryManagerTest, DuplicatesStringsOnTheHeapOrInTheCurrentPool) {
    EXPECT_EQ(manager_->DuplicateString(nullptr), nullptr);
    char16_t* copy = manager_->DuplicateString(u"text");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"text");
    Deallocate(copy);

    MemoryPool pool;
    EXPECT_EQ(manager_->SetCurrentPool(&pool), nullptr);
    char16_t* carved = manager_->DuplicateString(u"pooled");
    ASSERT_NE(carved, nullptr);
    EXPECT_EQ(std::u16string(carved), u"pooled");
    // The copy lies at the very start of the pool's first chunk, so it came from the pool. It is
    // freed with the pool and must not go to Deallocate.
    EXPECT_EQ(static_cast<void*>(carved), pool.GetChunkData(1));
    // The pool is a local, so it must stop being the current one before it is destroyed. The call
    // returns the pool that was set before.
    EXPECT_EQ(manager_->SetCurrentPool(nullptr), &pool);
}

TEST_F(MemoryManagerTest, CreationFailsCleanlyWhenMemoryIsShort) {
    MemoryManager* made = nullptr;
    test::RefuseAllocations refuse;
    EXPECT_EQ(MemoryManager::Create(made), kStatusOutOfMemory);
    EXPECT_EQ(made, nullptr);
}

TEST_F(MemoryManagerTest, ReportsFailuresAsDispatcherFlags) {
    static std::vector<int> flags;
    flags.clear();
    GetMemoryHooks().set_out_of_memory_flags = [](int hard) { flags.push_back(hard); };
    GetMemoryHooks().set_write_error_flag = [] { flags.push_back(8); };
    // Six statuses give three entries: 1 for the hard memory failure, 0 for the soft one and 8 for
    // the failed write. The 8 is this test's own mark, as that hook takes no argument. The other
    // statuses raise no flag.
    for (int status : {kStatusOutOfMemory, kStatusSoftAllocationFailure, kStatusWriteFailed, kStatusFailed,
                       kStatusCannotRead, kStatusOk})
        MemoryManager::ReportStatus(status);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 8}));
    GetMemoryHooks().set_out_of_memory_flags = nullptr;
    MemoryManager::ReportStatus(kStatusOutOfMemory);  // no dispatcher: nothing to do
}

}  // namespace
}  // namespace velka
