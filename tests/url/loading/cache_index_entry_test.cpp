/*
 * Takes a URL record through the form it has in the cache index and checks what comes back. The
 * first test fills a load state and its loading information, writes them into a tagged record and
 * reads that into a second record. The other test adds the load state's fields by hand, so that
 * they can name a file that is not there. In both, the URL's own fields go in first, the load
 * state's after them, and ParseSubRecords runs before the entry is read. The entry stays in
 * memory; no index file is written.
 */
#include "core/records/tagged_record.h"
#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/loading/link_header_entry.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class CacheIndexEntryTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        // The first test saves its content into a cache file, so a folder has to be chosen before
        // it runs.
        ASSERT_GE(manager_->SetCacheFolder(u"\\cache4", true), 0);
    }
    // The entry as the index writer makes it, read back into a new record
    // (owned by the test).
    static UrlRecord* RoundTrip(UrlRecord& record) {
        TaggedRecord entry(1);
        record.WriteToIndex(entry, 0);
        record.LoadState()->WriteCacheRecord(entry, false);
        entry.ParseSubRecords(nullptr);
        UrlRecord* read = nullptr;
        EXPECT_EQ(UrlRecord::CreateFromIndexRecord(entry, nullptr, read), 0);
        return read;
    }
};

TEST_F(CacheIndexEntryTest, TheLoadStateAndItsInformationComeBack) {
    UrlHandle url = Get("http://h.test/indexed");
    UrlHandle target = Get("http://h.test/target");
    UrlRecord& record = *url.Record();
    ASSERT_EQ(record.EnsureLoadState(), 1);
    UrlLoadState* state = record.LoadState();
    state->SetFlags(UrlLoadState::kRevalidate, true);
    ASSERT_EQ(state->SetMimeTypeText("text/html"), 0);
    ASSERT_EQ(state->SetCharset("utf-8"), 0);
    LoadingInformation* info = state->GetLoadingInformation();
    info->SetUserAgent(2, 9);
    ASSERT_EQ(info->date.SetText("Mon, 14 Dec 2026 10:00:00 GMT"), 0);
    info->expiry = 2000;
    ASSERT_EQ(info->content_type.SetText("text/html; charset=utf-8"), 0);
    ASSERT_EQ(info->SetMovedTo(&target), 0);
    info->response_code = 301;
    ASSERT_EQ(info->refresh_url.SetText("http://h.test/next"), 0);
    info->refresh_delay = 7;
    ASSERT_EQ(info->disposition_file_name.SetText(u"r\u00e9sum\u00e9.html"), 0);
    // One link has a target in angle brackets, the other only a parameter, so the second must come
    // back with a null target.
    for (const char* text : {"<http://h.test/style.css>; rel=stylesheet", "rel=\"next\""}) {
        auto* link = new LinkHeaderEntry;
        link->AppendTo(&info->Links());
        link->Parse(text);
    }
    ASSERT_EQ(state->EnsureStore(), 1);
    // The coding is only a label here, as the five bytes stored next are plain text. It is set on
    // the store alone, yet must come back both in the loading information and in the new store.
    ASSERT_EQ(state->Store()->SetContentCodings("gzip"), 0);
    state->Store()->StoreData("hello", 5);
    state->Store()->Finish();
    record.SetLoadStatus(kUrlLoaded);
    state->SetStoredTime(1000);
    state->SetContentLength(5);
    {
        // A store without a file writes nothing of the load state.
        TaggedRecord entry(1);
        // Has to run before SaveContentToFile, while the content has no file. The stored time is
        // already 1000, so a missing field means that the load state was skipped, not that it had
        // no time to write.
        state->WriteCacheRecord(entry, true);
        entry.ParseSubRecords(nullptr);
        EXPECT_FALSE(entry.HasField(UrlRecord::kStoredTimeTag));
    }
    ASSERT_EQ(state->SaveContentToFile(false), 1);
    UrlRecord* read = RoundTrip(record);
    ASSERT_NE(read, nullptr);
    UrlLoadState* back = read->LoadState();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->StoredTime(), 1000u);
    EXPECT_EQ(read->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(back->ContentLength(), 5u);
    EXPECT_STREQ(back->MimeType(), "text/html");
    EXPECT_STREQ(back->Charset(), "utf-8");
    EXPECT_TRUE(back->HasFlags(UrlLoadState::kRevalidate));
    EXPECT_EQ(back->SecurityLevel(), 10);
    EXPECT_EQ(read->ContentTypeCode(), 0);
    LoadingInformation* again = back->Info();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetUserAgentMode(), 2);
    EXPECT_EQ(again->GetUserAgentVersion(), 9);
    EXPECT_STREQ(again->date.Text(), "Mon, 14 Dec 2026 10:00:00 GMT");
    EXPECT_EQ(again->expiry, 2000u);
    EXPECT_STREQ(again->content_coding.Text(), "gzip");
    // The target is written as text, so the new record starts with the address and no handle.
    // GetMovedToUrl below swaps the one for the other.
    EXPECT_STREQ(again->moved_to_text.Text(), "http://h.test/target");
    EXPECT_EQ(again->MovedTo(), nullptr);
    EXPECT_EQ(again->response_code, 301);
    EXPECT_STREQ(again->refresh_url.Text(), "http://h.test/next");
    EXPECT_EQ(again->refresh_delay, 7);
    EXPECT_EQ(Utf8(again->disposition_file_name.Text()), "r\u00e9sum\u00e9.html");
    ASSERT_EQ(again->Links().Count(), 2);
    auto* first = static_cast<LinkHeaderEntry*>(again->Links().First());
    EXPECT_STREQ(first->Target(), "http://h.test/style.css");
    // The header says "rel" and the lookup "REL": parameter names match whatever their case.
    EXPECT_STREQ(first->Parameters().GetParameter("REL", HeaderParameterList::kWithValue)->Value(), "stylesheet");
    auto* second = static_cast<LinkHeaderEntry*>(first->Next());
    EXPECT_EQ(second->Target(), nullptr);
    EXPECT_STREQ(second->Parameters().GetParameter("rel")->Value(), "next");
    // The content is the file's, and the kept moved-to text resolves when
    // first asked.
    ASSERT_NE(back->Store(), nullptr);
    EXPECT_EQ(back->Store()->GetCacheType(), kCacheTypeDisk);
    EXPECT_STREQ(back->Store()->ContentCodings(), "gzip");
    UrlHandle* moved = back->GetMovedToUrl(false);
    ASSERT_NE(moved, nullptr);
    // The target handle still holds its record, so resolving the text must find that record and
    // not make a second one.
    EXPECT_EQ(moved->Record(), target.Record());
    EXPECT_EQ(again->moved_to_text.Text(), nullptr);
    // The pointers back, again and first all lead into this record, so it goes last.
    delete read;
}

// WriteCacheRecord is not called, as the load state here has no cache file; the tags added by hand
// stand in for its output. The missing file costs the entry only its store: reading still answers
// 0, and the other fields, such as the range support, are kept.
TEST_F(CacheIndexEntryTest, ALocalFileEntryWhoseFileIsGoneComesBackWithoutStore) {
    UrlHandle url = Get("http://h.test/local");
    UrlRecord& record = *url.Record();
    ASSERT_EQ(record.EnsureLoadState(), 1);
    TaggedRecord entry(1);
    record.WriteToIndex(entry, 0);
    entry.AddIntegerField(nullptr, UrlRecord::kStoredTimeTag, 10, false);
    entry.AddIntegerField(nullptr, 7, kUrlLoaded, false);
    entry.AddFlagField(nullptr, 0x8000000Cu);
    entry.AddIntegerField(nullptr, 44, UrlLoadState::kRangesBytes, false);
    entry.AddStringField(nullptr, 13, "\\no such folder\\gone.html");
    entry.ParseSubRecords(nullptr);
    UrlRecord* read = nullptr;
    ASSERT_EQ(UrlRecord::CreateFromIndexRecord(entry, nullptr, read), 0);
    EXPECT_EQ(read->LoadState()->Store(), nullptr);
    EXPECT_EQ(read->LoadState()->RangeSupport(), UrlLoadState::kRangesBytes);
    delete read;
}

}  // namespace
}  // namespace velka::testing
