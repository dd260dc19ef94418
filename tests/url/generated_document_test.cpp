// Documents the system writes into a URL itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content_test_support.h"
#include "core/messages/message_ids.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/pages/generated_page.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::ContentTest;
using testing::TestWindow;

// Gives each test a URL record that is ready to be written into and a way to read back the bytes
// it holds.
class GeneratedDocumentTest : public ContentTest {
protected:
    // The load state must exist before a test writes, because the tests fetch it from the record
    // and use the pointer directly.
    UrlHandle Page(const std::string& text) {
        UrlHandle url = Get(text);
        url.Record()->SetContentType(0);
        EXPECT_EQ(url.Record()->EnsureLoadState(), 1);
        return url;
    }
    // Reads through a reader that belongs to no window, in pieces of up to 4096 bytes until a read
    // returns 0. It also works on a document that has not been finished and then gives what has
    // been written so far.
    static std::string Raw(const UrlHandle& url) {
        std::unique_ptr<ContentReader> reader(
            url.Record()->LoadState()->CreateContentReader(nullptr, true, false, nullptr));
        std::string bytes;
        char piece[4096];
        while (std::uint32_t got = reader->Read(piece, sizeof piece)) bytes.append(piece, got);
        return bytes;
    }
};

TEST_F(GeneratedDocumentTest, EmptyWritesMakeNoStore) {
    UrlHandle url = Page("http://h.test/empty");
    UrlLoadState* state = url.Record()->LoadState();
    state->WriteDocumentText("");
    state->WriteDocumentText(nullptr);
    state->WriteDocumentUniText(u"");
    // The pointer is valid but the length is 0, so the length alone has to stop the write.
    state->WriteDocumentData("x", 0);
    url.WriteDocumentFormatted(u"");
    EXPECT_EQ(state->Store(), nullptr);
}

TEST_F(GeneratedDocumentTest, FormattedWritesKeepAtMost1023Units) {
    UrlHandle url = Page("http://h.test/long");
    const std::u16string long_text(1500, u'w');
    url.WriteDocumentFormatted(u"%s", long_text.c_str());
    // Of the 1500 units only 1023 are kept. Each takes two bytes, which makes 2046.
    EXPECT_EQ(Raw(url).size(), 1023u * 2);
    EXPECT_TRUE(url.Record()->Flags() & UrlRecord::kDocumentWritten);

    UrlHandle small = Page("http://h.test/small");
    // The narrow string passed for %S is widened into the 16-bit output.
    small.WriteDocumentFormatted(u"<p>%d %S</p>", 42, "rows");
    const std::u16string expected = u"<p>42 rows</p>";
    // Compares the raw bytes of the 16-bit units as they lie in memory, which also shows that
    // nothing, such as a byte order mark, is put in front.
    EXPECT_EQ(Raw(small), std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
}

TEST_F(GeneratedDocumentTest, CopyingFromAReaderStopsAtTheLimitOrTheEnd) {
    UrlHandle source = Stored("http://h.test/source", kContentTypeUndecided, "four");
    // Source "four" has 4 bytes: a limit of 10 ends at the end of the source, 3 cuts it to "fou",
    // and 0 means no limit, so it copies all of it.
    for (std::uint32_t limit : {10u, 0u, 3u}) {
        SCOPED_TRACE(limit);
        UrlHandle copy = Page("http://h.test/copy" + std::to_string(limit));
        std::unique_ptr<ContentReader> reader(
            source.Record()->LoadState()->CreateContentReader(nullptr, true, false, nullptr));
        copy.Record()->WriteDocumentFromReader(reader.get(), limit);
        EXPECT_EQ(Raw(copy), limit == 3 ? "fou" : "four");
    }
}

TEST_F(GeneratedDocumentTest, FinishingTellsEachWaiterOnce) {
    UrlHandle lonely = Page("http://h.test/lonely");
    lonely.Record()->LoadState()->WriteDocumentText("<p>nobody reads this</p>");
    // Without a registered dispatcher, finishing still has to set the loaded status but must post
    // no message.
    lonely.Record()->LoadState()->FinishDocumentData();
    EXPECT_EQ(lonely.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_TRUE(queue_.posted.empty());

    TestWindow reading;
    TestWindow waiting;
    UrlHandle url = Page("http://h.test/read");
    UrlLoadState* state = url.Record()->LoadState();
    ASSERT_EQ(state->Dispatchers().Add(reading.GetMessageDispatcher(), 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(state->Dispatchers().Add(waiting.GetMessageDispatcher(), 0, 0, 0, 0, 0), 0);
    state->WriteDocumentText("<p>");
    // Opened between two writes, so one window has a reader in the middle of the document while
    // the other is only registered. Both must end up with exactly one message, with none added for
    // the second write.
    std::unique_ptr<ContentReader> reader(
        state->CreateContentReader(reading.GetMessageDispatcher(), false, false, nullptr));
    state->WriteDocumentText("text</p>");
    state->FinishDocumentData();
    EXPECT_EQ(queue_.To(reading.GetMessageDispatcher()), std::vector<unsigned>{MSG_URL_DATA_LOADED});
    EXPECT_EQ(queue_.To(waiting.GetMessageDispatcher()), std::vector<unsigned>{MSG_URL_DATA_LOADED});
    // Written after finishing: ignored.
    state->WriteDocumentText("late");
    EXPECT_EQ(Raw(url), "<p>text</p>");
}

TEST_F(GeneratedDocumentTest, GeneratedPagesReadBackAsTheirText) {
    UrlHandle url = Get("velka:test");
    url.Record()->SetContentType(0);
    WriteToGeneratedPage(url, u"<title>\u00c9t\u00e9 \u6771\u4eac</title>");
    WriteToGeneratedPage(url, u"<p>\u2603</p>");
    EXPECT_TRUE(url.Record()->Flags() & UrlRecord::kDocumentWritten);
    url.Record()->LoadState()->FinishDocumentData();
    TestWindow window;
    // The text below holds accented Latin and East Asian letters that this encoding lacks, so
    // applying it would spoil the comparison.
    window.forced_encoding = "iso-8859-5";  // pages of the system are never forced
    std::unique_ptr<ContentReader> reader(
        url.Record()->LoadState()->CreateContentReader(window.GetMessageDispatcher(), false, false, nullptr));
    bool more = true;
    std::uint32_t count = reader->RetrieveData(more);
    // RetrieveData reports bytes, so the number of 16-bit units is half of that. The two page
    // writes must arrive joined in a single call, with nothing left over.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(reader->Buffer()), count / 2),
              u"<title>\u00c9t\u00e9 \u6771\u4eac</title><p>\u2603</p>");
    EXPECT_FALSE(more);
}

}  // namespace
}  // namespace velka
