// The disk cache across runs: the cache index and the visited links written
// and read back, and damaged indexes.
#include <filesystem>
#include <string>

#include "cache_test_support.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class CacheIndexTest : public CacheTest {};

TEST_F(CacheIndexTest, TheIndexAndTheVisitedLinksComeBackAtTheNextStart) {
    UrlHandle page = Cached("http://h.test/page", "<p>page</p>");
    UrlHandle image = Cached("http://h.test/image", "<p>image</p>");
    page.Record()->Access(true);
    // Visited with a fragment and looked up without one after the restart: the visit belongs to
    // the address before the "#".
    UrlHandle visited = Get("https://other.test/visited#part");
    visited.Access(true);
    std::string page_file = Utf8(page.Record()->LoadState()->Store()->GetFileName());
    // Restart deletes the manager, so the handles are emptied first. The file name was copied
    // above because the record cannot be asked for it afterwards.
    page = UrlHandle();
    image = UrlHandle();
    visited = UrlHandle();
    Restart();
    EXPECT_TRUE(fs::exists(CachePath(page_file)));
    UrlHandle again = Get("http://h.test/page");
    ASSERT_TRUE(again.Record()->LoadState());
    EXPECT_EQ(Content(again), "<p>page</p>");
    EXPECT_EQ(again.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_NE(again.Record()->LastVisited(), 0u);
    EXPECT_EQ(Content(Get("http://h.test/image")), "<p>image</p>");
    // Start reads only the cache index; the visited links are a separate file and need their own
    // call. The link was never loaded, so it has a visit time but no load state.
    ASSERT_EQ(manager_->ReadVisitedLinks(), 0);
    UrlHandle link = Get("https://other.test/visited");
    EXPECT_NE(link.Record()->LastVisited(), 0u);
    EXPECT_EQ(link.Record()->LoadState(), nullptr);
}

// The limit is 1,024,000 bytes and each body 614,400, so two together (1,228,800) do not fit. The
// visit times 100, 300 and 200 make the second URL the newest, and it alone is kept. The times are
// set by hand so that the order does not depend on the clock.
TEST_F(CacheIndexTest, TheShutDownIndexKeepsWhatFitsTheDiskCacheNewestFirst) {
    manager_->SetDiskCacheSize(1000 * 1024);
    std::string body(600 * 1024, 'x');
    UrlHandle first = Cached("http://h.test/1", body);
    UrlHandle second = Cached("http://h.test/2", body);
    UrlHandle third = Cached("http://h.test/3", body);
    first.Record()->SetLastVisited(100);
    second.Record()->SetLastVisited(300);
    third.Record()->SetLastVisited(200);
    first = second = third = UrlHandle();
    Restart();
    EXPECT_FALSE(HasContent("http://h.test/1"));
    EXPECT_TRUE(HasContent("http://h.test/2"));
    EXPECT_FALSE(HasContent("http://h.test/3"));
}

TEST_F(CacheIndexTest, EmptyOnExitWritesNoIndexAndTheOldFilesGo) {
    UrlHandle page = Cached("http://h.test/page", "<p>page</p>");
    std::string file = Utf8(page.Record()->LoadState()->Store()->GetFileName());
    page = UrlHandle();
    // The preference is on only while the index is written. The call still answers 0, although it
    // leaves no index file.
    UsePreferences("[Disk Cache]\nEmpty On Exit=1\n");
    EXPECT_EQ(manager_->WriteCacheIndex(), 0);
    UsePreferences(nullptr);
    EXPECT_FALSE(fs::exists(CachePath("dcache4.url")));
    Stop();
    Start();
    EXPECT_FALSE(HasContent("http://h.test/page"));
    // Nothing waits for background deletions here, so the file must be gone by the time Start
    // returns.
    EXPECT_FALSE(fs::exists(CachePath(file)));
}

TEST_F(CacheIndexTest, ADamagedIndexLoadsWhatIsValidAndDeletesNothingOutsideTheCache) {
    Put("cache4/vkr00001.htm", "<p>one</p>");
    Put("cache4/vkr00002.htm", "<p>two</p>");
    Put("cache4/vkr00003.htm", "<p>unlisted</p>");
    Put("cache4/notes.txt", "not a cache file");
    Put("secret.txt", "outside");
    Put("cache4/cookies.dat", "inside, but no cache file");
    Stop();
    auto* broken = new TaggedRecord(1);
    broken->AddIntegerField(nullptr, 4, 5, false);  // no URL text
    // A visit an hour ago (a visit of long ago has expired and is forgotten).
    const std::uint32_t visited = CurrentVisitTime() - 3600;
    // The URL "one" is listed twice and the first entry wins. The file vkr00002.htm exists, but
    // neither the duplicate nor the entry behind the broken one may claim it, so it is deleted as
    // unlisted. The other bad entries name a missing file, paths leading out of the folder with
    // either kind of slash, and a file in the folder that is not a cache file.
    WriteIndex({Entry("http://h.test/one", "vkr00001.htm"), Entry("http://h.test/missing", "vkr00009.htm", visited),
                Entry("http://h.test/up", "..\\secret.txt"), Entry("http://h.test/slash", "../secret.txt"),
                Entry("http://h.test/foreign", "cookies.dat"), Entry("http://h.test/one", "vkr00002.htm"),
                broken, Entry("http://h.test/after", "vkr00002.htm")});
    Start();
    EXPECT_EQ(Content(Get("http://h.test/one")), "<p>one</p>");
    for (const char* url : {"http://h.test/missing", "http://h.test/up", "http://h.test/slash",
                            "http://h.test/foreign", "http://h.test/after"})
        EXPECT_FALSE(HasContent(url)) << url;
    // Entries without content are remembered as visited links.
    EXPECT_EQ(Get("http://h.test/missing").Record()->LastVisited(), visited);
    // Unlisted cache files go in the background; nothing else is touched.
    EXPECT_TRUE(fs::exists(CachePath("vkr00003.htm")));
    WaitForDeletions();
    EXPECT_TRUE(fs::exists(CachePath("vkr00001.htm")));
    EXPECT_FALSE(fs::exists(CachePath("vkr00002.htm")));
    EXPECT_FALSE(fs::exists(CachePath("vkr00003.htm")));
    EXPECT_TRUE(fs::exists(CachePath("notes.txt")));
    EXPECT_TRUE(fs::exists(CachePath("cookies.dat")));
    EXPECT_TRUE(fs::exists(root_ + "/secret.txt"));
}

TEST_F(CacheIndexTest, UnlistedCacheFilesGoSixteenASecondAndAllAtShutDown) {
    Stop();
    for (int i = 10; i < 30; ++i) Put("cache4/vkr000" + std::to_string(i) + ".htm", "old");
    Start();
    EXPECT_EQ(manager_->PendingDeletionCount(), 20u);
    // Stops at the first drop below 20. One round deletes 16, which leaves 4 for Stop to delete at
    // once.
    DrainWithTimersUntil([this] { return manager_->PendingDeletionCount() < 20; });
    EXPECT_EQ(manager_->PendingDeletionCount(), 4u);
    Stop();
    for (int i = 10; i < 30; ++i) EXPECT_FALSE(fs::exists(CachePath("vkr000" + std::to_string(i) + ".htm"))) << i;
    Start();
}

TEST_F(CacheIndexTest, TruncatedAndForeignIndexesNeverCrash) {
    std::string index = CachePath("dcache4.url");
    Stop();
    // Written once only to learn the full size. Entry adds the file name last, so cutting even one
    // byte damages the second entry and leaves the first whole.
    WriteIndex(
        {Entry("http://h.test/one", "vkr00001.htm"), Entry("http://h.test/two", "vkr00002.htm", 2000)});
    std::uintmax_t size = fs::file_size(index);
    struct Case {
        std::uintmax_t cut;
        bool one;  // the first entry is read
    } cases[] = {{size - 1, true}, {size - 20, true}, {13, false}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        // Both files are made anew each round, because a file whose entry could not be read is
        // deleted as unlisted.
        Put("cache4/vkr00001.htm", "<p>one</p>");
        Put("cache4/vkr00002.htm", "<p>two</p>");
        WriteIndex(
            {Entry("http://h.test/one", "vkr00001.htm"), Entry("http://h.test/two", "vkr00002.htm", 2000)});
        fs::resize_file(index, c.cut);
        Start();
        EXPECT_EQ(HasContent("http://h.test/one"), c.one);
        EXPECT_FALSE(HasContent("http://h.test/two"));
        WaitForDeletions();
        EXPECT_FALSE(fs::exists(CachePath("vkr00002.htm")));
        Stop();
    }
    // A file version the reader does not know: the old index is read.
    WriteIndex({Entry("http://h.test/old", nullptr, 77)}, nullptr, u"\\cache4\\dcache4.old");
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one and be empty.
    std::ofstream(index, std::ios::binary)
        << std::string("\x00\x01\x00\x00\x00\x02\x00\x00\x00\x01\x00\x02", 12);
    Start();
    EXPECT_EQ(Get("http://h.test/old").Record()->LastVisited(), 77u);
}

TEST_F(CacheIndexTest, TheCounterOfTheIndexNamesTheNextCacheFile) {
    Stop();
    WriteIndex({}, "0000Z");
    Start();
    // The counter holds the last name used and counts with the digits 0 to 9 and then A to Z.
    // After 0000Z the last place returns to 0 and carries one, giving 00010.
    EXPECT_EQ(manager_->NewCacheFileName(u"gif"), u"vkr00010.gif");
    EXPECT_EQ(manager_->CacheFileCounterText(), "00010");
    // Too short, too long, a character that is no digit, and a value with no successor in five
    // places: each makes the names start again at 00000.
    for (const char* counter : {"0001", "000100", "00*01", "ZZZZZ"}) {
        // A manager that has read the index writes it back when it ends, so Stop must come before
        // WriteIndex or it would replace the index made here.
        Stop();
        // NewCacheFileName also creates the file, so the one from the round before would still
        // occupy the expected name. In the first round there is nothing to remove, which is no
        // error.
        fs::remove(CachePath("vkr00000.tmp"));
        WriteIndex({}, counter);
        Start();
        EXPECT_EQ(manager_->NewCacheFileName(nullptr), u"vkr00000.tmp") << counter;
    }
}

}  // namespace
}  // namespace velka::testing
