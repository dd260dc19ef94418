// Content sniffing with the document tree's element names, by the first
// bytes of content whose type was not announced.
#include <gtest/gtest.h>

#include <string>

#include "doctree/services/sniffing_tag_names.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {
namespace {

// Gives each test its own URL manager and registers the element names that sniffing looks up.
class ContentSniffingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(UrlManager::Create(manager_), 0);
        RegisterSniffingTagNames();
    }
    void TearDown() override {
        // The lookup is global, so it is cleared here and does not stay registered after the test.
        SetHtmlTagLookup(nullptr);
        delete manager_;
    }

    // The type sniffed for loaded content declared with the MIME type.
    int Sniff(const std::string& bytes, const char* mime_type, const char* name) {
        UrlHandle url;
        // The case name becomes the URL's path, so each case works on a record of its own with
        // nothing left from an earlier one.
        manager_->GetUrl((u"http://h.test/" + std::u16string(name, name + std::char_traits<char>::length(name))).c_str(),
                         url);
        UrlRecord* record = url.Record();
        EXPECT_EQ(record->EnsureLoadState(), 1);
        UrlLoadState* state = record->LoadState();
        // A null MIME type means that none was announced.
        if (mime_type) {
            EXPECT_EQ(state->SetMimeTypeText(mime_type), 0);
        }
        state->WriteDocumentData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // Marks the content as complete, so that even a few bytes are enough for a decision.
        state->FinishDocumentData();
        EXPECT_EQ(SniffContentType(state), 0);
        EXPECT_TRUE(state->IsSniffed());
        return record->GetContentType();
    }

    UrlManager* manager_ = nullptr;
};

// A tag needs a known element name: "< b >" counts despite its spaces, but "<frob>" and "x < y
// then z > w" do not. A declared "text/plain" in small letters is kept, while "TEXT/PLAIN" is
// sniffed and becomes HTML. Empty content has no viewer unless plain text was declared.
TEST_F(ContentSniffingTest, FirstBytesDecideTheType) {
    struct Case {
        const char* name;
        // A std::string with an explicit length can hold the zero byte of the binary case.
        std::string bytes;
        const char* mime_type;
        int type;
    } cases[] = {
        {"doctype", "  <!doctype html public \"-//W3C//DTD HTML 4.01//EN\">", nullptr, kContentHtml},
        {"doctype-short", "<!DOCTYPE HTML", nullptr, kContentText},
        {"xml", "<?xml version=\"1.0\"?><feed/>", nullptr, kContentXml},
        {"xml-pi", "<?xml?><feed/>", nullptr, kContentText},
        {"word-and-p", "hello <p>world", nullptr, kContentHtml},
        {"spaced-tag", "text < b >bold", nullptr, kContentHtml},
        {"comparison", "if x < y then z > w", nullptr, kContentText},
        {"unknown-tag", "<frob>x</frob>", nullptr, kContentText},
        {"plain-declared", "<html><body>x</body></html>", "text/plain", kContentText},
        {"plain-declared-caps", "<html><body>x</body></html>", "TEXT/PLAIN", kContentHtml},
        {"binary", std::string("\x01\x02\x03\x00\xff", 5), nullptr, kContentNoViewer},
        {"empty", "", nullptr, kContentNoViewer},
        {"empty-plain", "", "Text/Plain", kContentText},
    };
    for (const Case& c : cases) EXPECT_EQ(Sniff(c.bytes, c.mime_type, c.name), c.type) << c.name;
}

TEST_F(ContentSniffingTest, OnlyUndecidedContentIsSniffedOnceEnoughIsStored) {
    UrlHandle url;
    manager_->GetUrl(u"http://h.test/slow", url);
    UrlRecord* record = url.Record();
    ASSERT_EQ(record->EnsureLoadState(), 1);
    UrlLoadState* state = record->LoadState();
    // The URL counts as still loading, so sniffing may wait for more bytes instead of deciding on
    // what is there.
    record->SetLoadStatus(kUrlLoading);
    // Three bytes are too few while loading: the call succeeds but leaves the type undecided.
    state->WriteDocumentText("<p>");
    ASSERT_EQ(SniffContentType(state), 0);
    EXPECT_EQ(record->GetContentType(), kContentUndecided);
    // With 603 bytes stored the second call decides, by the tag at the very start, and also sets
    // the MIME type.
    std::string rest(600, 'x');
    state->WriteDocumentText(rest.c_str());
    ASSERT_EQ(SniffContentType(state), 0);
    EXPECT_EQ(record->GetContentType(), kContentHtml);
    EXPECT_STREQ(state->MimeType(), "text/html");
}

}  // namespace
}  // namespace velka
