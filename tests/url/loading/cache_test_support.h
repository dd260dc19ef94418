#pragma once

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "load_test_support.h"
#include "platform/platform_message_queue.h"
#include "url/cache/cache_store.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka::testing {

namespace fs = std::filesystem;

// A URL manager with a cache folder of 1000 KB, content loaded into it, and
// the cache index of another run.
class CacheTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        UseCacheFolder();
    }
    void UseCacheFolder() {
        ASSERT_GE(manager_->SetCacheFolder(u"\\cache4", true), 0);
        manager_->SetDiskCacheSize(1000 * 1024);
    }
    std::string CachePath(const std::string& name) const { return root_ + "/cache4/" + name; }

    // Loads the URL through the scripted http loader; its content, stored
    // the given seconds ago, goes into a cache file unless kept in memory.
    UrlHandle Cached(const std::string& text, const std::string& body, std::uint32_t age = 120,
                     bool in_memory = false) {
        UrlHandle url = LoadHtml(text, body);
        UrlLoadState* state = url.Record()->LoadState();
        state->SetStoredTime(CurrentVisitTime() - age);
        if (!in_memory) {
            EXPECT_EQ(state->Store()->MoveContentToFile(), 1);
        }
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
    // The cache files queued for deletion go a second after start-up.
    void WaitForDeletions() {
        DrainWithTimersUntil([this] { return manager_->PendingDeletionCount() == 0; });
        EXPECT_EQ(manager_->PendingDeletionCount(), 0u);
    }
    bool HasContent(const char* url) {
        UrlHandle handle = Get(url);
        return handle.Record()->LoadState() && handle.Record()->LoadState()->Store();
    }
};

}  // namespace velka::testing
