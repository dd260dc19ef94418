// The disk cache across runs: the cache index and the visited links written
// and read back, damaged indexes, and the disk trim that keeps the cache
// files within the disk-cache size.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "load_test_support.h"
#include "platform/platform_message_queue.h"
#include "url/cache_store.h"
#include "url/url_record_table.h"
#include "url/url_type.h"
#include "url/visit_time.h"

namespace velka::testing {
namespace {

namespace fs = std::filesystem;

class CacheIndexTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        UseCacheFolder();
    }
    void UseCacheFolder() {
        ASSERT_EQ(manager_->SetCacheFolder(u"\\cache4"), 0);
        manager_->SetDiskCacheSize(1000 * 1024);
    }
    std::string CachePath(const std::string& name) const { return root_ + "/cache4/" + name; }

    // Loads the URL through the scripted http loader; its content goes into
    // a cache file, stored the given seconds ago.
    UrlHandle Cached(const std::string& text, const std::string& body, std::uint32_t age = 120) {
        UrlHandle url = Get(text);
        WaitingWindow window;
        Load(url, window);
        ScriptedHandler* handler = ScriptedHandler::current;
        handler->AnnounceHeader("text/html");
        handler->Deliver(body);
        handler->Finish();
        Drain();
        UrlLoadState* state = url.Record()->LoadState();
        state->SetStoredTime(CurrentVisitTime() - age);
        EXPECT_EQ(state->Store()->MoveContentToFile(), 1);
        return url;
    }
    // The end of a run (a manager that read the files writes them back)
    // and the start of the next one, which reads the index.
    void Stop() {
        delete manager_;
        manager_ = nullptr;
    }
    void Start() {
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        UseCacheFolder();
        EXPECT_EQ(manager_->ReadCacheIndex(), 0);
    }
    void Restart() {
        EXPECT_EQ(manager_->WriteCacheIndex(), 0);
        EXPECT_EQ(manager_->WriteVisitedLinks(), 0);
        Stop();
        Start();
    }
    // Writes an index file of the entries (and the counter, when given) as
    // another run would have left it.
    void WriteIndex(const std::vector<TaggedRecord*>& entries, const char* counter = nullptr,
                    const char16_t* name = u"\\cache4\\dcache4.url") {
        auto* file = new DiskFile();
        file->SetPath(name);
        ASSERT_GE(file->Open(kFileKindData, kFileModeWrite, 0, 0), 0);
        RecordFile records;
        ASSERT_TRUE(records.OpenForWriting(file, 0x20000, 1, 2));
        for (TaggedRecord* entry : entries) {
            EXPECT_TRUE(records.WriteRecord(*entry));
            delete entry;
        }
        if (counter) {
            TaggedRecord record(64);
            record.AddBytes(counter, static_cast<std::uint32_t>(std::strlen(counter)));
            EXPECT_TRUE(records.WriteRecord(record));
        }
    }
    static TaggedRecord* Entry(const char* url, const char* file_name, std::uint32_t visited = 1000) {
        auto* entry = new TaggedRecord(1);
        entry->AddStringField(nullptr, 3, url);
        entry->AddIntegerField(nullptr, 4, visited, false);
        if (file_name) {
            entry->AddIntegerField(nullptr, 5, 900, false);
            entry->AddIntegerField(nullptr, 7, kUrlLoaded, false);
            entry->AddStringField(nullptr, 9, "text/html");
            entry->AddStringField(nullptr, 13, file_name);
        }
        return entry;
    }
    void Put(const std::string& path, const std::string& content) const {
        fs::create_directories(fs::path(root_ + "/" + path).parent_path());
        std::ofstream(root_ + "/" + path, std::ios::binary) << content;
    }
    // Handles window messages, timers included (delayed core messages ride
    // on them), until done or two seconds have passed.
    template <typename Done>
    static void DrainWithTimersUntil(Done done) {
        for (int round = 0; round < 200 && !done(); ++round) {
            host::Message message;
            while (host::PeekMessage(message, nullptr, 0, 0, true)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
                if (GlobalMessageQueue) GlobalMessageQueue->Kick();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool HasContent(const char* url) {
        UrlHandle handle = Get(url);
        return handle.Record()->LoadState() && handle.Record()->LoadState()->Store();
    }
};

TEST_F(CacheIndexTest, TheIndexAndTheVisitedLinksComeBackAtTheNextStart) {
    UrlHandle page = Cached("http://h.test/page", "<p>page</p>");
    UrlHandle image = Cached("http://h.test/image", "<p>image</p>");
    page.Record()->Access(true);
    UrlHandle visited = Get("https://other.test/visited#part");
    visited.Access(true);
    std::string page_file = Utf8(page.Record()->LoadState()->Store()->GetFileName());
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
    ASSERT_EQ(manager_->ReadVisitedLinks(), 0);
    UrlHandle link = Get("https://other.test/visited");
    EXPECT_NE(link.Record()->LastVisited(), 0u);
    EXPECT_EQ(link.Record()->LoadState(), nullptr);
}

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
    UsePreferences("[Disk Cache]\nEmpty On Exit=1\n");
    EXPECT_EQ(manager_->WriteCacheIndex(), 0);
    UsePreferences(nullptr);
    EXPECT_FALSE(fs::exists(CachePath("dcache4.url")));
    Stop();
    Start();
    EXPECT_FALSE(HasContent("http://h.test/page"));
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
    // Unlisted cache files go (in the background); nothing else is touched.
    EXPECT_TRUE(fs::exists(CachePath("vkr00001.htm")));
    EXPECT_FALSE(fs::exists(CachePath("vkr00002.htm")));
    EXPECT_FALSE(fs::exists(CachePath("vkr00003.htm")));
    EXPECT_TRUE(fs::exists(CachePath("notes.txt")));
    EXPECT_TRUE(fs::exists(CachePath("cookies.dat")));
    EXPECT_TRUE(fs::exists(root_ + "/secret.txt"));
}

TEST_F(CacheIndexTest, TruncatedAndForeignIndexesNeverCrash) {
    std::string index = CachePath("dcache4.url");
    Stop();
    WriteIndex(
        {Entry("http://h.test/one", "vkr00001.htm"), Entry("http://h.test/two", "vkr00002.htm", 2000)});
    std::uintmax_t size = fs::file_size(index);
    struct Case {
        std::uintmax_t cut;
        bool one;  // the first entry is read
    } cases[] = {{size - 1, true}, {size - 20, true}, {13, false}, {5, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        Put("cache4/vkr00001.htm", "<p>one</p>");
        Put("cache4/vkr00002.htm", "<p>two</p>");
        WriteIndex(
            {Entry("http://h.test/one", "vkr00001.htm"), Entry("http://h.test/two", "vkr00002.htm", 2000)});
        fs::resize_file(index, c.cut);
        Start();
        EXPECT_EQ(HasContent("http://h.test/one"), c.one);
        EXPECT_FALSE(HasContent("http://h.test/two"));
        EXPECT_FALSE(fs::exists(CachePath("vkr00002.htm")));
        Stop();
    }
    // A file version the reader does not know: the old index is read.
    WriteIndex({Entry("http://h.test/old", nullptr, 77)}, nullptr, u"\\cache4\\dcache4.old");
    std::ofstream(index, std::ios::binary)
        << std::string("\x00\x01\x00\x00\x00\x02\x00\x00\x00\x01\x00\x02", 12);
    Start();
    EXPECT_EQ(Get("http://h.test/old").Record()->LastVisited(), 77u);
}

TEST_F(CacheIndexTest, TheCounterOfTheIndexNamesTheNextCacheFile) {
    Stop();
    WriteIndex({}, "0000Z");
    Start();
    EXPECT_EQ(manager_->NewCacheFileName(u"gif"), u"vkr00010.gif");
    EXPECT_EQ(manager_->CacheFileCounterText(), "00010");
    for (const char* counter : {"0001", "000100", "00*01", "ZZZZZ"}) {
        Stop();
        fs::remove(CachePath("vkr00000.tmp"));
        WriteIndex({}, counter);
        Start();
        EXPECT_EQ(manager_->NewCacheFileName(nullptr), u"vkr00000.tmp") << counter;
    }
}

TEST_F(CacheIndexTest, TheDiskTrimEvictsTheLeastRecentlyUsedPastTheLimit) {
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

}  // namespace
}  // namespace velka::testing
