/*
 * Checks how the content of a loading URL is held, in memory, in a cache file or in both, and how
 * readers get it back. A test writes with StoreData, ends the content with Finish and compares
 * what readers return, what the file on the host holds and what the manager counts as used. The
 * stores are made for the URL record of the fixture, so they have to be gone before the fixture
 * lets go of the record and deletes the manager. Disk errors are simulated through a global hook
 * that fails chosen file steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <memory>
#include <string>

#include "core/files/file_fault_injection.h"
#include "../core/file_test_support.h"
#include "url/cache/cache_store_kinds.h"
#include "url/loading/content_reader.h"
#include "url/loading/file_error_code.h"
#include "url_test_support.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

// Content of n bytes that differs at every position.
std::string Content(std::size_t n, int seed = 0) {
    // Steps of 7 run through the 26 letters, since 7 and 26 share no factor, and i / 26 shifts the
    // next run by one letter: position 0 gives a, 1 gives h and 26 gives b. Pieces that are
    // swapped or read twice thus show up in a comparison. The pattern comes round again after 676
    // bytes; the seed shifts the letters of the whole text.
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (i * 7 + seed + i / 26) % 26);
    return text;
}

class CacheStoreTest : public DeviceRootTest {
protected:
    void SetUp() override {
        // The base goes first, because the cache folder set below lies under the device root that
        // the tests reach through Host.
        DeviceRootTest::SetUp();
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        ASSERT_GE(manager_->SetCacheFolder(u"\\cache4", true), 0);
        manager_->GetUrl(u"http://h.test/content", url_);
        // The stores are tested in the state in which content arrives, with the load still
        // running.
        url_.Record()->SetLoadStatus(kUrlLoading);
    }
    void TearDown() override {
        // The handle is let go while the manager still exists; the record it refers to came from
        // that manager.
        url_ = UrlHandle();
        delete manager_;
        // The hook is global and a test may end with writes still failing, as the one about the
        // full disk does. Without this reset the next tests would run into the same fault.
        SetFileFaultHook(nullptr);
        DeviceRootTest::TearDown();
    }

    // Reads everything the store has for the reader, in pieces of step bytes.
    static std::string ReadAll(ContentReader* reader, std::uint32_t step = 1000) {
        // The first read of 0 bytes ends the loop. On a store that is still being written this
        // means nothing more for now, so a test can call again with the same reader and goes on
        // where it stopped.
        std::string out;
        std::string piece(step, '\0');
        while (std::uint32_t got = reader->Read(piece.data(), step)) out.append(piece.data(), got);
        return out;
    }
    // An empty folder gives an empty string and a single file gives its bare name, which is what
    // the tests compare with.
    std::string CacheFiles() const { return ListHostFolder(Host("cache4")); }
    std::string CacheFile(const char16_t* name) const {
        return ReadHostFile(Host("cache4/" + testing::Utf8(name)));
    }

    // Owned by the fixture: made in SetUp and deleted in TearDown, after the handle below has been
    // emptied.
    UrlManager* manager_ = nullptr;
    UrlHandle url_;
};

// Content that exactly fills the small buffer still counts as size 0 for type 0. One byte more
// moves the whole content to chunks, so the size jumps from 0 to kSmallBufferSize + 1 and not to
// 1.
TEST_F(CacheStoreTest, MemoryContentMovesFromTheSmallBufferToChunks) {
    CacheStore store(url_.Record());
    std::string content = Content(CacheStore::kSmallBufferSize);
    store.StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    EXPECT_EQ(store.GetSizeForType(0), 0u);
    store.StoreData("z", 1);
    EXPECT_EQ(store.GetSizeForType(0), CacheStore::kSmallBufferSize + 1);
    std::unique_ptr<ContentReader> reader(store.CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get()), content + "z");
}

TEST_F(CacheStoreTest, ManySmallWritesReadBackWhileWriting) {
    CacheStore store(url_.Record());
    // The reader is made before there is data, so it has to pick up content that is stored later.
    std::unique_ptr<ContentReader> reader(store.CreateContentReader(nullptr, true, false, nullptr));
    std::string expected;
    std::string read;
    for (int i = 0; i < 3000; ++i) {
        std::string piece = Content(37, i);
        store.StoreData(piece.data(), static_cast<std::uint32_t>(piece.size()));
        expected += piece;
        // Reading in between makes the reader catch up with the writer again and again. At i = 0
        // it finds 37 bytes; by i = 100 another 3700 have come, which are eleven full reads of 333
        // and one of 37.
        if (i % 100 == 0) read += ReadAll(reader.get(), 333);
    }
    store.Finish();
    read += ReadAll(reader.get(), 333);
    EXPECT_EQ(read, expected);
    // Starts as true, so that the false expected below must come from the call.
    bool more = true;
    reader->RetrieveData(more);
    EXPECT_FALSE(more);
    EXPECT_EQ(manager_->MemoryUsage(), expected.size());
    // Data after Finish is dropped: the content size stays at the 3000 * 37 = 111000 bytes written
    // before.
    store.StoreData("late", 4);
    EXPECT_EQ(store.GetContentSize(), expected.size());
}

TEST_F(CacheStoreTest, TemporaryStoreTakesAFileAtSixtyFourKilobytes) {
    std::unique_ptr<TemporaryFileStore> store(TemporaryFileStore::Create(url_.Record()));
    // One byte short of the limit keeps the content in memory without a file name. The next byte
    // reaches the limit, and the file then gets the whole content, not just that byte, while the
    // copy in memory stays.
    std::string content = Content(FileCacheStore::kMemoryLimit - 1);
    store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    EXPECT_EQ(store->GetFileName(), nullptr);
    store->StoreData("!", 1);
    content += "!";
    ASSERT_NE(store->GetFileName(), nullptr);
    EXPECT_EQ(CacheFile(store->GetFileName()), content);
    EXPECT_TRUE(store->Flags() & FileCacheStore::kMemoryCopy);
    // Memory and file both grow until the memory copy passes 256 KB.
    std::string more = Content(300000, 3);
    // Starting from 64 KB, 19 pieces make 255536 bytes and the twentieth makes 265536, the first
    // total above 256 KB (262144). The loop is left once the memory copy is gone; the rest of the
    // 30 pieces is not needed.
    for (std::size_t at = 0; at < more.size(); at += 10000) {
        store->StoreData(more.data() + at, 10000);
        // The piece is added before the memory size is looked at, so that content also matches the
        // store when the loop ends on this piece.
        content.append(more, at, 10000);
        if (store->MemorySize() == 0) break;
        EXPECT_EQ(store->MemorySize(), content.size());
    }
    EXPECT_EQ(store->MemorySize(), 0u);
    EXPECT_FALSE(store->IsInMemory());
    // With the memory copy gone these bytes can go to the file alone; the comparison after Finish
    // shows that they follow the earlier ones.
    store->StoreData("end", 3);
    content += "end";
    store->Finish();
    EXPECT_EQ(CacheFile(store->GetFileName()), content);
    EXPECT_EQ(store->GetContentSize(), content.size());
    EXPECT_EQ(manager_->DiskUsage(), content.size());
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get(), 4096), content);
    // The reader goes before its store. Destroying the store then removes the temporary file and
    // takes its bytes off the disk usage.
    reader.reset();
    store.reset();
    EXPECT_EQ(CacheFiles(), "");
    EXPECT_EQ(manager_->DiskUsage(), 0u);
}

TEST_F(CacheStoreTest, AFileWrittenPastTheMemoryCopyIsClosedOnceFinished) {
    // Past the memory copy the file stays open while it is written, used
    // once by the writer however many writes come; finishing gives the use
    // up, so that a finished page does not hold a descriptor for its life.
    std::unique_ptr<TemporaryFileStore> store(TemporaryFileStore::Create(url_.Record()));
    // The extra 50000 bytes make sure that the memory copy is dropped during the loop. The last
    // piece is shorter than 10000, so its length is cut to what is left.
    std::string content = Content(FileCacheStore::kMemoryCopyLimit + 50000);
    for (std::size_t at = 0; at < content.size(); at += 10000)
        store->StoreData(content.data() + at, static_cast<std::uint32_t>(std::min<std::size_t>(10000, content.size() - at)));
    ASSERT_FALSE(store->IsInMemory());
    EXPECT_EQ(store->StreamUsers(), 1);
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    std::string start(1000, '\0');
    // The reader has to have read from the file before it is counted: its use and the writer's
    // make 2.
    ASSERT_EQ(reader->Read(start.data(), 1000), 1000u);
    EXPECT_EQ(store->StreamUsers(), 2);
    store->Finish();
    EXPECT_EQ(store->StreamUsers(), 1);
    // Finish has given up the writer's use, but the reader's own use keeps the file open, so it
    // can read on from byte 1000 to the end.
    EXPECT_EQ(start + ReadAll(reader.get(), 4096), content);
    reader.reset();
    EXPECT_EQ(store->StreamUsers(), 0);
}

TEST_F(CacheStoreTest, MemoryOnlyStoresNeverNameAFile) {
    std::unique_ptr<TemporaryFileStore> store(TemporaryFileStore::Create(url_.Record()));
    // Set before the first data arrives, since 500000 bytes would otherwise pass both the limit
    // for a file and the one for the memory copy. MoveContentToFile then reports 0, as nothing was
    // moved, and the content stays readable.
    store->SetMemoryOnly(true);
    std::string content = Content(500000);
    store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    store->Finish();
    EXPECT_EQ(store->GetFileName(), nullptr);
    EXPECT_EQ(store->MoveContentToFile(), 0);
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get(), 65536), content);
}

TEST_F(CacheStoreTest, TwoReadersOfAFileReadFromTheirOwnPositions) {
    std::unique_ptr<DiskCacheStore> store(DiskCacheStore::Create(url_.Record(), nullptr));
    std::string content = Content(200000);
    store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    store->Finish();
    // At 200000 bytes the content is still below the limit of the memory copy. The move returns 1
    // and ends that copy, so that both readers below really read from the file.
    ASSERT_EQ(store->MoveContentToFile(), 1);
    EXPECT_FALSE(store->IsInMemory());
    std::unique_ptr<ContentReader> first(store->CreateContentReader(nullptr, true, false, nullptr));
    std::unique_ptr<ContentReader> second(store->CreateContentReader(nullptr, true, false, nullptr));
    std::string a(5000, '\0');
    ASSERT_EQ(first->Read(a.data(), 5000), 5000u);
    EXPECT_EQ(a, content.substr(0, 5000));
    // The second reader runs to the end between two reads of the first. If they shared one file
    // position, the first would find nothing left instead of going on at byte 5000.
    EXPECT_EQ(ReadAll(second.get(), 777), content);
    EXPECT_EQ(ReadAll(first.get(), 3000), content.substr(5000));
    // A reader that has reached the end still counts as a user of the file; its use ends when it
    // is destroyed.
    EXPECT_EQ(store->StreamUsers(), 2);
    second.reset();
    EXPECT_EQ(store->StreamUsers(), 1);
}

TEST_F(CacheStoreTest, AReaderTakesPiecesWhereTheyLieAndRefillsOnlyWhenShort) {
    std::unique_ptr<DiskCacheStore> store(DiskCacheStore::Create(url_.Record(), nullptr));
    const std::string content = Content(300000, 3);
    store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    store->Finish();
    ASSERT_EQ(store->MoveContentToFile(), 1);
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    // Larger than the biggest take below, 65536, so that a take can be met from the buffer in one
    // piece.
    ASSERT_EQ(reader->GrowBuffer(131072), 131072u);
    // A take of raw bytes, of any size, leaves the rest in place.
    static constexpr std::uint32_t kTakes[] = {6144, 6144, 1, 7, 4093, 16, 65536, 6144};
    std::string out;
    bool more = true;
    // One round of takes is 88085 bytes, so 300000 bytes need three rounds and part of a fourth.
    // The loop also runs on after the store has nothing more, until the buffer is empty.
    for (std::size_t i = 0; more || reader->BufferedCount(); ++i) {
        const std::uint32_t take = kTakes[i % std::size(kTakes)];
        if (reader->BufferedCount() < take) (void)reader->RetrieveData(more);
        // Near the end less may be left than the take asks for. A count of 0 fails the test at
        // once, because the loop would otherwise go round without getting anywhere.
        const std::uint32_t count = std::min(take, reader->BufferedCount());
        ASSERT_GT(count, 0u);
        const char* before = reader->Buffer();
        out.append(before, count);
        reader->ConsumeData(count);
        // Odd takes such as 1 and 7 leave the next byte at an uneven address, and it must stay
        // there. An emptied buffer is left out, as it has no next byte to point to.
        if (reader->BufferedCount()) {
            EXPECT_EQ(reader->Buffer(), before + count);
        }
    }
    EXPECT_EQ(out, content);
}

TEST_F(CacheStoreTest, DiskStoresDeleteTheirFileUnlessKeptLocalFilesOnlyByClear) {
    std::u16string name;
    {
        std::unique_ptr<DiskCacheStore> store(DiskCacheStore::Create(url_.Record(), nullptr));
        std::string content = Content(70000);
        store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
        store->Finish();
        // Copied into a string of its own, because the name is still needed after the store is
        // destroyed.
        name = store->GetFileName();
        EXPECT_EQ(testing::Utf8(name.c_str()).substr(0, 3), "vkr");
        EXPECT_EQ(CacheFiles(), testing::Utf8(name.c_str()));
    }
    EXPECT_EQ(CacheFiles(), "");
    {
        std::unique_ptr<DiskCacheStore> store(DiskCacheStore::Create(url_.Record(), nullptr));
        std::string content = Content(70000);
        store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
        store->Finish();
        // The one difference from the block above: with it the file outlives the store and can be
        // opened again by name.
        store->KeepFile();
        name = store->GetFileName();
    }
    EXPECT_EQ(CacheFile(name.c_str()), Content(70000));
    // Read back from the index: finished, counted, readable.
    std::unique_ptr<DiskCacheStore> listed(DiskCacheStore::Create(url_.Record(), name.c_str()));
    EXPECT_TRUE(listed->IsFinished());
    EXPECT_EQ(listed->GetContentSize(), 70000u);
    std::unique_ptr<ContentReader> reader(listed->CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get()), Content(70000));
    reader.reset();
    // Clear deletes the file although it was kept before. The reader is destroyed first, so that
    // it no longer uses the file.
    listed->Clear();
    EXPECT_EQ(CacheFiles(), "");

    MakeFile("docs/page.html", "<p>local</p>");
    {
        // A store over a local file is finished from the start and takes its size from the file,
        // here 12 bytes. Its destruction leaves the file alone; the second store below shows that
        // Clear deletes it.
        std::unique_ptr<LocalFileStore> local(LocalFileStore::Create(url_.Record(), u"\\docs\\page.html"));
        EXPECT_TRUE(local->IsFinished());
        EXPECT_EQ(local->GetContentSize(), 12u);
        std::unique_ptr<ContentReader> local_reader(local->CreateContentReader(nullptr, true, false, nullptr));
        EXPECT_EQ(ReadAll(local_reader.get()), "<p>local</p>");
    }
    EXPECT_EQ(ReadHostFile(Host("docs/page.html")), "<p>local</p>");
    std::unique_ptr<LocalFileStore> local(LocalFileStore::Create(url_.Record(), u"\\docs\\page.html"));
    local->Clear();
    EXPECT_FALSE(std::filesystem::exists(Host("docs/page.html")));
}

TEST_F(CacheStoreTest, ReadOnlyStoresReadTheFileAsItIs) {
    MakeFile("f.txt", "file content");
    std::unique_ptr<ReadOnlyFileStore> store(ReadOnlyFileStore::Create(url_.Record(), u"\\f.txt"));
    // The data is dropped: neither the reader nor the file on the host shows it afterwards.
    store->StoreData("ignored", 7);
    store->Finish();
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get()), "file content");
    reader.reset();
    store.reset();
    EXPECT_EQ(ReadHostFile(Host("f.txt")), "file content");
}

TEST_F(CacheStoreTest, AFullDiskFailsTheLoadAndKeepsTheContent) {
    std::unique_ptr<TemporaryFileStore> store(TemporaryFileStore::Create(url_.Record()));
    // Only the write step fails. The store passes its memory limit, cannot write the file and ends
    // the load as failed and finished, with no name and no file left behind. The content is still
    // in memory, so a reader gets it in full.
    SetFileFaultHook([](FileStep step) { return step == FileStep::kWrite ? FileFault::kFail : FileFault::kNone; });
    std::string content = Content(FileCacheStore::kMemoryLimit + 10);
    store->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    EXPECT_EQ(store->FailureCode(), kFileErrorCodeDiskFull);
    EXPECT_TRUE(store->IsFinished());
    EXPECT_EQ(store->GetFileName(), nullptr);
    EXPECT_EQ(CacheFiles(), "");
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    EXPECT_EQ(ReadAll(reader.get()), content);

    // A failing write to an existing cache file fails the load too.
    SetFileFaultHook(nullptr);
    std::unique_ptr<DiskCacheStore> disk(DiskCacheStore::Create(url_.Record(), nullptr));
    // With the hook off this content gets its file, so the four bytes stored later fail on a file
    // that already exists.
    disk->StoreData(content.data(), static_cast<std::uint32_t>(content.size()));
    ASSERT_NE(disk->GetFileName(), nullptr);
    SetFileFaultHook([](FileStep step) { return step == FileStep::kWrite ? FileFault::kFail : FileFault::kNone; });
    disk->StoreData("more", 4);
    EXPECT_EQ(disk->FailureCode(), kFileErrorCodeDiskFull);
    EXPECT_TRUE(disk->IsFinished());
}

TEST_F(CacheStoreTest, MemoryCacheStoreHandsItsReaderOutAndStopsAtItsLimit) {
    std::unique_ptr<MemoryCacheStore> store(MemoryCacheStore::Create(url_.Record()));
    ASSERT_EQ(MemoryCacheStore::BufferLimit(), 4194304u);
    std::string block = Content(65536);
    // 64 blocks of 65536 bytes are exactly the limit of 4194304, which is still accepted; the
    // single byte after them fails.
    for (int i = 0; i < 64; ++i) store->StoreData(block.data(), static_cast<std::uint32_t>(block.size()));
    EXPECT_EQ(store->FailureCode(), 0);
    store->StoreData("x", 1);
    EXPECT_EQ(store->FailureCode(), CacheStore::kErrorNoStoreMemory);
    std::unique_ptr<ContentReader> reader(store->CreateContentReader(nullptr, true, false, nullptr));
    ASSERT_NE(reader, nullptr);
    // The store gives its reader away once, and a second request gets null. The reader comes with
    // the whole content already in its buffer, without a call to retrieve it.
    EXPECT_EQ(store->CreateContentReader(nullptr, true, false, nullptr), nullptr);
    EXPECT_EQ(reader->BufferedCount(), 4194304u);
}

TEST_F(CacheStoreTest, NewCacheFileNamesPassOverFilesOfEarlierRunsAndAreTakenAtOnce) {
    MakeFile("cache4/vkr00000.gif", "earlier");
    MakeFile("cache4/vkr00001.gif", "earlier");
    EXPECT_EQ(testing::Utf8(manager_->NewCacheFileName(u"gif").c_str()), "vkr00002.gif");
    EXPECT_EQ(CacheFile(u"vkr00002.gif"), "");
    EXPECT_EQ(CacheFile(u"vkr00000.gif"), "earlier");
    // The number goes on from the last name whatever the extension is: no .tmp file exists yet,
    // but the name gets 00003 and not 00000. A null extension becomes tmp.
    EXPECT_EQ(testing::Utf8(manager_->NewCacheFileName(nullptr).c_str()), "vkr00003.tmp");
    // An overlong extension is cut so that the name keeps to 200 characters.
    EXPECT_EQ(manager_->NewCacheFileName(std::u16string(300, u'x').c_str()).size(), 200u);
}

}  // namespace
}  // namespace velka
