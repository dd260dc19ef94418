// MIME documents loaded as local files and over http: the URL shows the
// display markup, the parts stay reachable, saving keeps the raw message.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "network/mime/mime_decoder.h"
#include "tests/url/loading/load_test_support.h"
#include "url/cache/mime_decoding_store.h"
#include "url/names/url_type.h"
#include "url/records/content_type.h"
#include "url/records/url_record.h"

namespace velka::testing {
namespace {

// Takes one saved page through the program's URL loading instead of calling the decoder directly:
// once from a local .mht file and once as data delivered over http. Either way the URL must end up
// holding XML display markup. The local test goes on to list the parts, reach the image by its
// address and save the raw message. SetUp installs MimeDecoder::MakeRoot in a global, which must
// be in place before a load begins.
const char kMessage[] =
    "From: Ann <ann@example.org>\r\n"
    "Subject: A saved page\r\n"
    "Content-Type: multipart/related; boundary=\"b\"; start=\"<page@x>\"\r\n\r\n"
    "--b\r\nContent-Type: text/html; charset=utf-8\r\nContent-ID: <page@x>\r\n"
    "Content-Location: http://mht.example/page.html\r\n\r\n"
    "<html><body><p>Saved</p><img src=\"images/dot.gif\"></body></html>\r\n"
    "--b\r\nContent-Type: image/gif\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Location: http://mht.example/images/dot.gif\r\n\r\n"
    "R0lGODlhAQABAIAAAP8AAAAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\r\n"
    "--b--\r\n";

class MimeDocumentStoreTest : public LoadTest {
protected:
    void SetUp() override {
        LoadTest::SetUp();
        GlobalMimeDecoderMaker = MimeDecoder::MakeRoot;
    }
    void TearDown() override {
        // The pointer is global, so it is cleared to keep the decoder out of tests of other
        // fixtures; teardown runs in the reverse order of SetUp.
        GlobalMimeDecoderMaker = nullptr;
        LoadTest::TearDown();
    }
    // Load only starts the work and Drain runs it to its end, so the returned messages are
    // complete and the URL can be examined at once.
    std::vector<Heard> LoadAndRun(const UrlHandle& url) {
        WaitingWindow window;
        EXPECT_GE(Load(url, window), 0);
        Drain();
        return window.Take();
    }
    static std::string Markup(const UrlHandle& url) {
        std::string raw = Content(url);
        // Content too short for the byte order mark is returned as it is; otherwise the
        // subtraction below would wrap around.
        if (raw.size() < 2) return raw;
        std::u16string text(reinterpret_cast<const char16_t*>(raw.data() + 2), (raw.size() - 2) / 2);
        return Utf8(text.c_str());
    }
};

TEST_F(MimeDocumentStoreTest, LocalMhtFileShowsItsMarkupAndKeepsItsParts) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(root_ + "/page.mht", std::ios::binary) << kMessage;
    UrlHandle url = Get("file://localhost/page.mht");
    LoadAndRun(url);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentXml);
    EXPECT_TRUE(url.Record()->Flags() & UrlRecord::kMimeDocument);
    const std::string markup = Markup(url);
    EXPECT_NE(markup.find("<vmf:hdr name=\"subject\">"), std::string::npos) << markup;
    // The page has both a Content-ID and a Content-Location, and the frame uses the location.
    EXPECT_NE(markup.find("<html:iframe class='part' frameborder=\"0\" src=\"http://mht.example/page.html\">"),
              std::string::npos)
        << markup;
    EXPECT_NE(markup.find("</vmf:mime>"), std::string::npos);

    // The cast is not checked at run time; it relies on the load having given this URL a
    // MimeDocumentStore.
    auto* store = static_cast<MimeDocumentStore*>(url.Record()->LoadState()->Store());
    UrlHandle part;
    std::size_t parts = 0;
    // Indexes count up from 0 until the handle comes back empty, so parts ends as the first unused
    // index, which is asked for again below.
    while (true) {
        store->GetPartUrl(parts, part);
        if (part.IsEmpty()) break;
        ++parts;
    }
    EXPECT_GE(parts, 4u);
    EXPECT_FALSE(store->GetPartUrl(parts, part));
    EXPECT_TRUE(part.IsEmpty());

    // The image is reached by its Content-Location, as the page refers to
    // it; the answers name the part, whose content the reader reads.
    UrlHandle image = Get("http://mht.example/images/dot.gif");
    UrlHandle image_part;
    image.Record()->GetAliasTarget(image_part);
    ASSERT_FALSE(image_part.IsEmpty());
    // The image was loaded under its alias, yet both messages carry the part's URL.
    EXPECT_EQ(LoadAndRun(image), (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, image_part, 1),
                                                     Msg(MSG_URL_DATA_LOADED, image_part, 0)}));
    std::unique_ptr<ContentReader> reader(image.Record()->CreateContentReader(nullptr, true));
    ASSERT_NE(reader, nullptr);
    char bytes[16] = {};
    EXPECT_EQ(reader->Read(bytes, 6), 6u);
    EXPECT_EQ(std::string(bytes, 6), "GIF89a");

    // Saving the page saves the raw message.
    ASSERT_EQ(store->SaveToFile(u"\\saved.mht"), 0);
    std::ifstream saved(root_ + "/saved.mht", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), kMessage);
}

TEST_F(MimeDocumentStoreTest, MimeDocumentOverHttp) {
    UrlHandle url = Get("http://mail.test/message.mht");
    WaitingWindow window;
    Load(url, window);
    ScriptedHandler* handler = ScriptedHandler::current;
    ASSERT_NE(handler, nullptr);
    handler->AnnounceHeader("application/mime");
    const std::string message = kMessage;
    // The first 100 bytes end inside the Content-Type header, in its start parameter, so the type
    // of the message is known only after the second delivery.
    handler->Deliver(message.substr(0, 100));
    handler->Deliver(message.substr(100));
    handler->Finish();
    Drain();
    EXPECT_EQ(url.Record()->ContentTypeCode(), kContentXml);
    const std::string markup = Markup(url);
    EXPECT_NE(markup.find("<vmf:hdr name=\"from\">"), std::string::npos) << markup;
    EXPECT_NE(markup.find("</vmf:mime>"), std::string::npos) << markup;
}

}  // namespace
}  // namespace velka::testing
