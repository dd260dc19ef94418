// The cache within its limits: the memory trim moving least recently used
// content into cache files, the disk trim dropping cache files, and idle
// content freed.
#include <string>
#include <vector>

#include "cache_test_support.h"

namespace velka::testing {
namespace {

class CacheTrimTest : public CacheTest {
protected:
    static bool InMemory(const UrlHandle& url) {
        UrlLoadState* state = url.Record()->LoadState();
        return state && state->Store() && state->Store()->IsInMemory();
    }
};

TEST_F(CacheTrimTest, TheMemoryTrimMovesTheLeastRecentlyUsedIntoFiles) {
    std::string body(40 * 1024, 'm');
    std::vector<UrlHandle> urls;
    for (int i = 0; i < 4; ++i) urls.push_back(Cached("http://h.test/m" + std::to_string(i), body, 120, true));
    EXPECT_EQ(manager_->MemoryUsage(), 4u * 40 * 1024);
    // The first is used again: the second and third are now the least
    // recently used.
    urls[0].Record()->Access(false);
    EXPECT_EQ(manager_->TrimCache(100 * 1024), 0);
    EXPECT_LT(manager_->MemoryUsage(), 100u * 1024);
    std::vector<bool> in_memory;
    for (const UrlHandle& url : urls) in_memory.push_back(InMemory(url));
    EXPECT_EQ(in_memory, (std::vector<bool>{true, false, false, true}));
    // Moved, not lost; the file counts on disk.
    EXPECT_EQ(Content(urls[1]), body);
    EXPECT_EQ(manager_->DiskUsage(), 2u * 40 * 1024);
}

TEST_F(CacheTrimTest, TheAutomaticMemoryTrimDropsWhatCannotMoveSparingFreshContent) {
    // Content that must stay in memory cannot move into a file: the trim
    // drops the least recently used of it, unless it was stored within the
    // last minute.
    std::string body(60 * 1024, 'm');
    std::vector<UrlHandle> urls;
    for (int i = 0; i < 18; ++i) {
        urls.push_back(Cached("http://h.test/m" + std::to_string(i), body, i < 2 ? 120 : 0, true));
        urls.back().Record()->LoadState()->Store()->SetMemoryOnly(true);
    }
    // Past the memory limit: the check comes 300 ms later.
    DrainWithTimersUntil([&] { return !urls[0].Record()->LoadState(); });
    EXPECT_EQ(urls[0].Record()->LoadState(), nullptr);
    EXPECT_LT(manager_->MemoryUsage(), static_cast<std::uint64_t>(manager_->MemoryLimit()));
    for (int i = 1; i < 18; ++i) EXPECT_TRUE(InMemory(urls[static_cast<std::size_t>(i)])) << i;
    // A second automatic trim within ten seconds waits.
    EXPECT_GT(manager_->TrimCache(-1), 0);
}

TEST_F(CacheTrimTest, TheDiskTrimEvictsTheLeastRecentlyUsedPastTheLimit) {
    std::string body(8 * 1024, 'x');
    std::vector<UrlHandle> urls;
    for (int i = 0; i < 5; ++i) urls.push_back(Cached("http://h.test/" + std::to_string(i), body));
    // The first is used again: it is now the most recently used.
    urls[0].Record()->Access(false);
    // Fresh content is never trimmed.
    UrlHandle fresh = Cached("http://h.test/fresh", body, 0);
    EXPECT_EQ(manager_->DiskUsage(), 6u * 8 * 1024);
    // The limit falls below the usage: the check message comes 300 ms later.
    manager_->SetDiskCacheSize(20 * 1024);
    manager_->ScheduleDiskTrim();
    DrainWithTimersUntil([this] { return manager_->DiskUsage() < 20u * 1024; });
    EXPECT_LT(manager_->DiskUsage(), 20u * 1024);
    std::vector<bool> kept;
    for (const UrlHandle& url : urls) kept.push_back(url.Record()->LoadState() != nullptr);
    EXPECT_EQ(kept, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_TRUE(fresh.Record()->LoadState());
    // A second trim within a minute waits.
    EXPECT_GT(manager_->TrimDiskCache(), 0);
}

TEST_F(CacheTrimTest, IdleContentOfAClassTheDiskCacheDoesNotKeepIsFreed) {
    UsePreferences("[Disk Cache]\nCache Docs=0\n");
    UrlHandle old_page = Cached("http://h.test/old", "<p>old</p>", 301);
    UrlHandle recent = Cached("http://h.test/recent", "<p>recent</p>", 200);
    UrlHandle shown = Cached("http://h.test/shown", "<p>shown</p>", 301);
    shown.Record()->IncUsed();
    manager_->FreeUnusedResources();
    EXPECT_EQ(old_page.Record()->LoadState(), nullptr);
    EXPECT_NE(recent.Record()->LoadState(), nullptr);
    EXPECT_NE(shown.Record()->LoadState(), nullptr);
    shown.Record()->DecUsed();
    // A class the disk cache keeps stays.
    UsePreferences(nullptr);
    UrlHandle kept = Cached("http://h.test/kept", "<p>kept</p>", 301);
    manager_->FreeUnusedResources();
    EXPECT_NE(kept.Record()->LoadState(), nullptr);
}

TEST_F(CacheTrimTest, EmptyingTheCacheKeepsOnlyWhatAPageStillShows) {
    UrlHandle gone = Cached("http://h.test/gone", "<p>gone</p>");
    UrlHandle shown = Cached("http://h.test/shown", "<p>shown</p>");
    std::string gone_file = Utf8(gone.Record()->LoadState()->Store()->GetFileName());
    std::string shown_file = Utf8(shown.Record()->LoadState()->Store()->GetFileName());
    Put("cache4/vkr0ZZZZ.htm", "of an earlier run");
    shown.Record()->IncUsed();
    manager_->EmptyCache();
    EXPECT_EQ(gone.Record()->LoadState(), nullptr);
    EXPECT_FALSE(fs::exists(CachePath(gone_file)));
    UrlLoadState* state = shown.Record()->LoadState();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->HasFlags(UrlLoadState::kRevalidate));
    EXPECT_EQ(state->Store()->GetCacheType(), kCacheTypeTemporary);
    EXPECT_EQ(Content(shown), "<p>shown</p>");
    WaitForDeletions();
    EXPECT_FALSE(fs::exists(CachePath("vkr0ZZZZ.htm")));
    EXPECT_TRUE(fs::exists(CachePath(shown_file)));
    // Released, the temporary file goes.
    shown.Record()->DecUsed();
    manager_->DropContent(shown.Record());
    EXPECT_FALSE(fs::exists(CachePath(shown_file)));
}

}  // namespace
}  // namespace velka::testing
