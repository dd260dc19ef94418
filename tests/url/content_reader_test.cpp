// Content readers: buffers, charset decoding into UTF-16, charset detection
// and the replacement of a reader whose charset was decided wrongly.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "content_test_support.h"
#include "core/messages/message_ids.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

using testing::ContentTest;
using testing::DecodeAll;
using testing::Encode;
using testing::TestWindow;

// A Japanese page without any declaration of its charset.
const std::u16string kJapanese =
    u"<html><head><title>\u6771\u4eac\u306e\u5929\u6c17</title></head><body><h1>\u4eca\u65e5\u306e\u5929"
    u"\u6c17\u4e88\u5831</h1><p>\u6771\u4eac\u90fd\u306f\u6674\u308c\u306e\u3061\u66c7\u308a\u3001\u6700"
    u"\u9ad8\u6c17\u6e29\u306f\u4e8c\u5341\u4e09\u5ea6\u306e\u898b\u8fbc\u307f\u3067\u3059\u3002\u5348\u5f8c"
    u"\u304b\u3089\u306f\u96e8\u304c\u964d\u308b\u6050\u308c\u304c\u3042\u308a\u307e\u3059\u3002</p></body>"
    u"</html>";

// Reads documents that Stored has already finished. The URL needs its load state before Reader is
// called, and the caller owns the reader it gets. A consumer is the dispatcher of a test window:
// it receives the reader's messages and leads to the forced encoding of that window.
class ContentReaderTest : public ContentTest {
protected:
    std::unique_ptr<ContentReader> Reader(const UrlHandle& url, MessageDispatcher* consumer = nullptr) {
        return std::unique_ptr<ContentReader>(
            url.Record()->LoadState()->CreateContentReader(consumer, false, false, nullptr));
    }
};

// The first buffer has 8064 bytes. A larger need is rounded up to whole steps of 4096: 9000 gives
// 12288 and 12289 gives 16384. Each case takes a new reader, as a buffer that has grown would
// change the next result. The bytes already buffered must survive the growth.
TEST_F(ContentReaderTest, BuffersGrowInWholeStepsFromTheirFirstSize) {
    struct Case {
        std::uint32_t needed;
        std::uint32_t capacity;
    } cases[] = {{5000, 8064}, {8064, 8064}, {9000, 12288}, {12289, 16384}};
    UrlHandle url = Stored("http://h.test/grow", kContentTypeUndecided, "");
    for (const Case& c : cases) {
        ContentReader reader(url.Record(), nullptr);
        ASSERT_EQ(reader.AppendData("abc", 3), 3u);
        EXPECT_EQ(reader.GrowBuffer(c.needed), c.capacity) << c.needed;
        EXPECT_EQ(std::string(reader.Buffer(), reader.BufferedCount()), "abc");
    }
    ContentReader full(url.Record(), nullptr);
    std::string block(9000, 'x');
    // AppendData does not grow the buffer. It takes what fits and returns that count, 8064 of
    // 9000, and then 0 when the buffer is full.
    EXPECT_EQ(full.AppendData(block.data(), 9000), 8064u);
    EXPECT_EQ(full.AppendData("y", 1), 0u);
    // A need of 0 asks for one more step on top of the present size, 12160 bytes, without rounding
    // to a multiple of 4096.
    EXPECT_EQ(full.GrowBuffer(0), 8064u + 4096u);
}

TEST_F(ContentReaderTest, DecodedTextLeftAfterATakeBeginsWhereAnyTypeMay) {
    UrlHandle url = Stored("http://h.test/text", 0, std::string(20000, 'a'));
    auto reader = Reader(url);
    bool more = false;
    ASSERT_GT(reader->RetrieveData(more), 8u);
    const std::uint32_t buffered = reader->BufferedCount();
    // An odd count would leave the rest at an odd address, where UTF-16 units could not be read in
    // place. Unlike raw bytes, the rest of decoded text is therefore found at an aligned address
    // after the take.
    reader->ConsumeData(3);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reader->Buffer()) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(reader->BufferedCount(), buffered - 3);
}

TEST_F(ContentReaderTest, AByteOrderMarkIsDroppedOnlyAtTheStart) {
    std::string bytes("\xFF\xFE", 2);
    // The units are copied as they lie in memory, which fits the mark FF FE on a little-endian
    // machine. The eight bytes decode to three units: the leading mark goes, the same character
    // between a and b stays.
    for (char16_t unit : std::u16string(u"a\uFEFFb")) bytes.append(reinterpret_cast<const char*>(&unit), 2);
    UrlHandle url = Stored("http://h.test/wide", 0, bytes);
    auto reader = Reader(url);
    EXPECT_EQ(DecodeAll(reader.get()), u"a\uFEFFb");
    EXPECT_EQ(reader->IsComplete(), 1);
}

TEST_F(ContentReaderTest, DetectionRunsOnlyWithoutAForcedCharset) {
    TestWindow window;
    for (const char* forced : {"AUTODETECT-JP", "utf-8"}) {
        SCOPED_TRACE(forced);
        window.forced_encoding = forced;
        // The URL differs for each setting, so that a charset recorded in the first round cannot
        // decide the second.
        UrlHandle url = Stored(std::string("http://h.test/") + forced, 0, Encode(kJapanese, "shift_jis"));
        auto reader = Reader(url, window.GetMessageDispatcher());
        const std::u16string text = DecodeAll(reader.get());
        if (window.forced_encoding == "utf-8") {
            // The text is not compared here, because Shift_JIS bytes read as UTF-8 do not give the
            // page. What counts is that the forced charset is used and the record still has none.
            EXPECT_STREQ(reader->SourceCharset(), "utf-8");
            EXPECT_EQ(url.Record()->GetCharset(), nullptr);
        } else {
            EXPECT_EQ(text, kJapanese);
            EXPECT_STREQ(url.Record()->GetCharset(), "shift_jis");
            EXPECT_STREQ(url.Record()->LoadState()->CharsetSetting(), "AUTODETECT");
        }
    }
}

TEST_F(ContentReaderTest, ACharsetDetectedAtTheEndReplacesTheReader) {
    // 244 lines of 37 characters make 9028 bytes of plain ASCII, more than the first buffer of
    // 8064 holds. Text has thus been decoded before the first Japanese byte can show the charset.
    std::u16string ascii;
    while (ascii.size() < 9000) ascii += u"<p>plain words of the first part</p>\n";
    const std::string bytes = Encode(ascii + kJapanese, "shift_jis");
    TestWindow window;
    window.forced_encoding = "AUTODETECT-JP";
    MessageDispatcher* consumer = window.GetMessageDispatcher();
    for (bool inline_load : {false, true}) {
        SCOPED_TRACE(inline_load);
        UrlHandle url = Stored(inline_load ? "http://h.test/inline" : "http://h.test/page", 0, bytes);
        url.Record()->LoadState()->SetFlags(UrlLoadState::kInlineRequester, inline_load);
        // Both rounds post to the same consumer; clearing the queue keeps the messages of the
        // first round out of the second.
        queue_.posted.clear();
        auto reader = Reader(url, consumer);
        DecodeAll(reader.get());
        ASSERT_TRUE(reader->IsReplaced());
        EXPECT_STRNE(reader->SourceCharset(), "shift_jis");
        EXPECT_EQ(queue_.To(consumer).back(), MSG_URL_HEADER_LOADED);
        // The message before the last tells the consumer to drop what it has, and which one is
        // sent depends on whether the load was made for an inline element. The header message
        // follows it, so that reading starts afresh.
        EXPECT_EQ(queue_.To(consumer).end()[-2], inline_load ? MSG_INLINE_CONTENT_RESET : MSG_URL_CONTENT_REPLACED);
        // A replaced reader gives no bytes but reports more, which tells this case apart from the
        // end of the content. It has also let go of its store.
        bool more = false;
        EXPECT_EQ(reader->RetrieveData(more), 0u);
        EXPECT_TRUE(more);
        EXPECT_EQ(reader->Store(), nullptr);

        // The second reader starts from the beginning with the charset the first one found, so the
        // ASCII part is read again and no further replacement happens.
        auto again = Reader(url, consumer);
        EXPECT_EQ(DecodeAll(again.get()), ascii + kJapanese);
        EXPECT_STREQ(again->SourceCharset(), "shift_jis");
        EXPECT_FALSE(again->IsReplaced());
    }
}

TEST_F(ContentReaderTest, EachRetrievalOwesTheConsumerOneDataMessage) {
    TestWindow window;
    MessageDispatcher* consumer = window.GetMessageDispatcher();
    UrlHandle url = Get("http://h.test/growing");
    url.Record()->SetContentType(kContentTypeUndecided);
    ASSERT_EQ(url.Record()->EnsureLoadState(), 1);
    UrlLoadState* state = url.Record()->LoadState();
    state->WriteDocumentText("first");
    url.Record()->SetLoadStatus(kUrlLoading);
    std::unique_ptr<ContentReader> reader(state->CreateContentReader(consumer, true, false, nullptr));
    // Larger than the buffer, so that the first retrieval fills it and still leaves data in the
    // store.
    std::string big(20000, 'z');
    state->WriteDocumentData(big.data(), static_cast<std::uint32_t>(big.size()));
    bool more = false;
    reader->RetrieveData(more);
    EXPECT_TRUE(more);
    EXPECT_EQ(queue_.To(consumer), std::vector<unsigned>{MSG_URL_DATA_LOADED});
    EXPECT_TRUE(reader->IsNotified());
    // A full buffer takes nothing more: the mark goes, no message comes.
    reader->RetrieveData(more);
    EXPECT_FALSE(reader->IsNotified());
    EXPECT_EQ(queue_.To(consumer).size(), 1u);
    // Emptying the buffer lets the next retrieval take data again, and that brings the second
    // message. The document was not finished, so the reader is not complete.
    reader->ConsumeData(reader->BufferedCount());
    reader->RetrieveData(more);
    EXPECT_EQ(queue_.To(consumer).size(), 2u);
    EXPECT_EQ(reader->IsComplete(), 0);
}

}  // namespace
}  // namespace velka
