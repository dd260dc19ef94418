// Hostile forms give a clear result in bounded time: ten thousand
// controls, a value of ten megabytes, names made of every character and an
// ACCEPT-CHARSET that names nothing known.

#include <chrono>
#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/namespaces/namespace_type.h"
#include "form_page_fixture.h"
#include "forms/submission/form_submission.h"
#include "url/names/url_name.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/upload/upload_multipart.h"

namespace velka::testing {
namespace {

// Generous for a sanitized build on a loaded machine; the quadratic paths
// these cases once took ran for minutes.
constexpr long kBoundMs = 60000;

struct Sent {
    std::string data;
    std::string url;
    long ms = 0;
};

class HostileFormTest : public FormPageTest {
protected:
    // Builds the submission of the form (no submitter) against a base.
    Sent Submit(const char16_t* form) {
        UrlHandle base;
        GlobalUrlManager->GetUrl(u"http://example.test/dir/page", base);
        const auto start = std::chrono::steady_clock::now();
        FormSubmission submission(ById(form), nullptr, 0, 0);
        UrlHandle out;
        EXPECT_EQ(submission.Build(document_->GetDocumentTree(), base, base, out), 0);
        Sent sent;
        sent.ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        sent.data = submission.Data();
        sent.url = out.IsEmpty() ? std::string() : Narrow(out.Record()->GetUniName(false, kUrlNameRaw));
        return sent;
    }
    // The parts of the form's multipart body.
    int CountParts(const char16_t* form) {
        UrlHandle base;
        GlobalUrlManager->GetUrl(u"http://example.test/", base);
        FormSubmission submission(ById(form), nullptr, 0, 0);
        EXPECT_EQ(submission.Prepare(document_->GetDocumentTree(), base), 0);
        int count = 0;
        for (ListLink* part = submission.Body() ? submission.Body()->FirstPart() : nullptr; part;
             part = part->Next())
            ++count;
        return count;
    }
    void SetAttribute(const char16_t* id, const char16_t* name, const std::u16string& text) {
        ASSERT_EQ(ById(id)->DomSetAttribute(document_->GetDocumentTree(), name, kNsHtml, text.c_str()), 0);
    }
};

// The URL-encoded bytes back as they were.
std::string Decode(const std::string& encoded) {
    std::string out;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '+') {
            out += ' ';
        } else if (encoded[i] == '%' && i + 2 < encoded.size()) {
            out += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

TEST_F(HostileFormTest, TenMegabytesInAValue) {
    document_ = Show("<form id=f action=find><input type=hidden id=h name=h></form>", 0);
    ASSERT_NE(document_, nullptr);
    std::u16string big(10u << 20, u'a');
    big[0] = u' ';
    SetAttribute(u"h", u"value", big);
    const Sent sent = Submit(u"f");
    EXPECT_LT(sent.ms, kBoundMs);
    ASSERT_EQ(sent.data.size(), (10u << 20) + 2);
    EXPECT_EQ(sent.data.substr(0, 5), "h=+aa");
    EXPECT_EQ(sent.url, "http://example.test/dir/find?" + sent.data);
}

TEST_F(HostileFormTest, TenThousandControlsGetAndMultipart) {
    std::string page = "<form id=f action=find>";
    for (int i = 0; i < 10000; ++i)
        page += "<input name=n" + std::to_string(i) + " value=" + std::to_string(i) + ">";
    page += "</form><form id=p method=post enctype=multipart/form-data action=post>";
    for (int i = 0; i < 10000; ++i) page += "<input type=hidden name=m value=" + std::to_string(i) + ">";
    document_ = Show(page + "</form>", 0);
    ASSERT_NE(document_, nullptr);
    const Sent get = Submit(u"f");
    EXPECT_LT(get.ms, kBoundMs);
    EXPECT_EQ(get.data.substr(0, 12), "n0=0&n1=1&n2");
    EXPECT_EQ(get.data.substr(get.data.size() - 11), "&n9999=9999");
    const Sent post = Submit(u"p");
    EXPECT_LT(post.ms, kBoundMs);
    EXPECT_EQ(post.url, "http://example.test/dir/post");
    EXPECT_EQ(CountParts(u"p"), 10000);
}

TEST_F(HostileFormTest, NamesOfEveryCharacterAndAnUnknownCharset) {
    // Every UTF-16 unit but 0, lone surrogates included, in a UTF-8 form,
    // in a form whose ACCEPT-CHARSET names nothing known (so the page's
    // iso-8859-1 is used) and in a form asking for a single-byte charset.
    document_ = Show(
        "<meta charset=iso-8859-1><form id=u accept-charset=utf-8 action=x><input id=a name=a></form>"
        "<form id=n accept-charset='x-none, no-such' action=x><input id=b name=b value=b></form>"
        "<form id=k accept-charset=koi8-r action=x><input id=c name=c value=c></form>",
        0);
    ASSERT_NE(document_, nullptr);
    std::u16string every;
    for (char32_t c = 1; c <= 0xFFFF; ++c) every += static_cast<char16_t>(c);
    for (const char16_t* id : {u"a", u"b", u"c"}) SetAttribute(id, u"name", every);
    Set(u"a", u"\u00e9");
    Set(u"b", u"\u00e9");

    const Sent utf8 = Submit(u"u");
    EXPECT_LT(utf8.ms, kBoundMs);
    const std::size_t equals = utf8.data.rfind('=');
    ASSERT_NE(equals, std::string::npos);
    EXPECT_EQ(utf8.data.substr(equals), "=%C3%A9");
    // The characters outside the surrogates come back as UTF-8.
    const std::string name = Decode(utf8.data.substr(0, equals));
    EXPECT_EQ(name.substr(0, 3), "\x01\x02\x03");
    EXPECT_EQ(name.substr(0x7F - 1, 4), "\x7F\xC2\x80\xC2");
    EXPECT_EQ(name.substr(name.size() - 3), "\xEF\xBF\xBF");
    EXPECT_EQ(utf8.url, "http://example.test/dir/x?" + utf8.data);

    const Sent unknown = Submit(u"n");
    const std::string latin = Decode(unknown.data.substr(0, unknown.data.rfind('=')));
    std::string bytes;
    for (int c = 1; c <= 0xFF; ++c) bytes += static_cast<char>(c);
    EXPECT_EQ(latin.substr(0, 0xFF), bytes);
    EXPECT_EQ(unknown.data.substr(unknown.data.rfind('=')), "=%E9");
    EXPECT_FALSE(unknown.url.empty());

    const Sent koi8 = Submit(u"k");
    EXPECT_LT(koi8.ms, kBoundMs);
    EXPECT_EQ(koi8.data.substr(koi8.data.size() - 2), "=c");
    EXPECT_FALSE(koi8.url.empty());
}

}  // namespace
}  // namespace velka::testing
