// data: URLs load from their own text through the message loop and are read
// back through content readers in their charset.
#include <memory>

#include "load_test_support.h"
#include "url/records/content_type.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class DataUrlTest : public LoadTest {
protected:
    // What a window's reader delivers of the URL, decoded to UTF-16.
    static std::u16string Decoded(const UrlHandle& url, WaitingWindow& window) {
        std::unique_ptr<ContentReader> reader(
            url.Record()->LoadState()->CreateContentReader(window.Dispatcher(), false, false, nullptr));
        return reader ? DecodeAll(reader.get()) : u"(no reader)";
    }
};

TEST_F(DataUrlTest, TheTextOfTheUrlIsTheContentInItsTypeAndCharset) {
    struct Case {
        const char* url;
        const char* mime_type;
        const char* charset;
        std::u16string text;
    } cases[] = {
        // RFC 2397's examples (its %fg is no escape: the content ends there).
        {"data:,A%20brief%20note", "text/plain", "US-ASCII", u"A brief note"},
        {"data:text/plain;charset=iso-8859-7,%be%fg%be", "text/plain", "iso-8859-7", u"\u038E"},
        {"data:text/plain;charset=iso-8859-7,%be%d3%be", "text/plain", "iso-8859-7", u"\u038E\u03A3\u038E"},
        {"data:text/html;charset=utf-8,%3Cp%3E%C3%A9t%C3%A9", "text/html", "utf-8", u"<p>\u00E9t\u00E9"},
        {"data:text/html;charset=\"utf-8\",x", "text/html", "utf-8", u"x"},
        {"data:TEXT/PLAIN;CHARSET=utf-8,%C3%A9", "TEXT/PLAIN", "utf-8", u"\u00E9"},
        // Parameters without a type keep text/plain (RFC 2397).
        {"data:;charset=utf-8,%C3%A9", "text/plain", "utf-8", u"\u00E9"},
        {"data:;base64,SGVsbG8=", "text/plain", "US-ASCII", u"Hello"},
        {"data:text/plain;base64,SGVs%0AbG8=", "text/plain", nullptr, u"Hello"},
        {"data:text/plain;base64,SGVs bG8", "text/plain", nullptr, u"Hello"},
        // A character outside the alphabet is passed over, as blanks are.
        {"data:text/plain;base64,SGV!sbG8", "text/plain", nullptr, u"Hello"},
        // The last quantum may come without its padding.
        {"data:text/plain;base64,SGVsbG8", "text/plain", nullptr, u"Hello"},
        // %00 and bad escapes end the content; a short escape at the end stays.
        {"data:text/plain,ab%00cd", "text/plain", nullptr, u"ab"},
        {"data:text/plain,ab%zzcd", "text/plain", nullptr, u"ab"},
        {"data:text/plain,a%4", "text/plain", nullptr, u"a%4"},
        {"data:text/plain,50%", "text/plain", nullptr, u"50%"},
        {"data:text/plain;charset=,x", "text/plain", "", u"x"},
        // Without a comma the document is empty and untyped.
        {"data:text/plain", nullptr, nullptr, u"(no reader)"},
        {"data:text/plain,", "text/plain", nullptr, u"(no reader)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlHandle url = Get(c.url);
        ASSERT_EQ(url.Record()->Name().GetType(), kUrlTypeData);
        WaitingWindow window;
        EXPECT_EQ(Load(url, window), 1);
        Drain();
        EXPECT_EQ(window.Take(), (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 1),
                                                     Msg(MSG_URL_DATA_LOADED, url, 0)}));
        EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
        UrlLoadState* state = url.Record()->LoadState();
        EXPECT_STREQ(state->MimeType(), c.mime_type);
        EXPECT_STREQ(state->Charset(), c.charset);
        EXPECT_EQ(Decoded(url, window), c.text);
        // The load is over: nobody waits for it any more.
        EXPECT_TRUE(state->Dispatchers().Entries().IsEmpty());
    }
}

TEST_F(DataUrlTest, BinaryDataKeepsItsBytesAndTypesTheRecord) {
    UrlHandle url = Get("data:image/png;base64,iVBORw0KGgoAAAANSUhEUg==");
    WaitingWindow window;
    ASSERT_EQ(Load(url, window, true), 1);
    Drain();
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentPng);
    EXPECT_EQ(Content(url), std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    EXPECT_EQ(window.Take(), (std::vector<Heard>{Msg(MSG_URL_DATA_LOADED, url, 1)}));

    // A large body decodes whole.
    std::string body;
    for (int i = 0; i < 200000; ++i) body += "QUJD";
    UrlHandle large = Get("data:application/octet-stream;base64," + body);
    ASSERT_EQ(Load(large, window), 1);
    Drain();
    EXPECT_EQ(Content(large).size(), 600000u);
    EXPECT_EQ(Content(large).substr(0, 6), "ABCABC");
}

TEST_F(DataUrlTest, ALoadAgainReplacesTheContentAndALocalLoadNeedsNoWindow) {
    UrlHandle url = Get("data:text/plain,once");
    WaitingWindow window;
    ASSERT_EQ(Load(url, window), 1);
    ASSERT_EQ(Load(url, window), 1);
    Drain();
    EXPECT_EQ(Content(url), "once");

    UrlHandle local = Get("data:text/plain,at%20once");
    EXPECT_EQ(local.Record()->LoadLocalContent(false), 1);
    EXPECT_EQ(local.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(Content(local), "at once");
    EXPECT_EQ(local.Record()->LoadLocalContent(false), 1);
    EXPECT_EQ(Content(local), "at once");
    // Only file: and data: URLs load at once.
    EXPECT_EQ(Get("http://h.test/page").Record()->LoadLocalContent(false), 0);
}

}  // namespace
}  // namespace velka::testing
