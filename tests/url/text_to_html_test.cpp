// Plain text turned into HTML: escaping, control characters, links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "url/pages/entity_escaping.h"
#include "url/pages/text_to_html.h"

namespace velka {
namespace {

// For ASCII only: where char is signed, a byte above 0x7F would be widened to a value from 0xFF80
// up.
std::u16string WideAscii(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string NarrowAscii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// links and mail become the options no_links (turned round) and mail_quoting. The 8-bit table
// skips the rows with mail, because TextToHtml8Ex has no argument for it.
struct ConversionCase {
    const char* name;
    std::string text;
    bool links;
    bool mail;
    std::string html;
};

// The 16-bit form; the 8-bit one differs only in writing a non-printable
// character outside a link with a backslash.
const std::vector<ConversionCase>& ConversionCases() {
    // A soft line end is a blank before the line end. With mail quoting on, an address goes on
    // after it if the next line has as many quote marks: with one mark on both lines, "x/" and
    // "y.html" join to x/y.html, and blank, line end and mark all vanish. Two marks after one end
    // the link at x/ instead. Inside the bracketed URL: form a bare line end is skipped too, so
    // "very" and "long" join to "verylong".
    static const std::vector<ConversionCase> cases = {
        {"entities", "a & b < c > \"d\"", false, false, "a &amp; b &lt; c &gt; &quot;d&quot;"},
        {"form feed and controls", "x\fy\x01z\x7f", false, false, "x%0Cy%01z%7F"},
        {"tab, line ends and vertical tab", "a\tb\r\nc\vd", false, false, "a\tb\r\nc%0Bd"},
        {"no links when off", "see http://a.org/x.", false, false, "see http://a.org/x."},
        {"full stop outside the link", "see http://a.org/x.", true, false,
         "see <a href=\"http://a.org/x\">http://a.org/x</a>."},
        {"several marks outside the link", "go to http://a.org/?!", true, false,
         "go to <a href=\"http://a.org/\">http://a.org/</a>?!"},
        {"ampersand in the address", "http://a.org/?a=1&b=2 next", true, false,
         "<a href=\"http://a.org/?a=1&amp;b=2\">http://a.org/?a=1&amp;b=2</a> next"},
        {"closing bracket ends the link", "(see http://a.org/x) [mailto:me@a.org]", true, false,
         "(see <a href=\"http://a.org/x\">http://a.org/x</a>) [<a href=\"mailto:me@a.org\">mailto:me@a.org</a>]"},
        {"unknown scheme", "foo:bar and note:this", true, false, "foo:bar and note:this"},
        {"nothing after the colon", "http: x and http:\nx", true, false, "http: x and http:\nx"},
        {"bracket form over two lines", "<URL:http://a.org/very\nlong/path.html>", true, false,
         "&lt;URL:<a href=\"http://a.org/verylong/path.html\">http://a.org/verylong/path.html</a>&gt;"},
        {"bracket form with a space", "<URL: http://a.org/b.>", true, false,
         "&lt;URL: <a href=\"http://a.org/b.\">http://a.org/b.</a>&gt;"},
        {"line end without brackets ends the link", "http://a.org/very\nlong", true, false,
         "<a href=\"http://a.org/very\">http://a.org/very</a>\nlong"},
        {"quoted soft line end, same depth", "> see http://a.org/x/ \n> y.html ok", true, true,
         "&gt; see <a href=\"http://a.org/x/y.html\">http://a.org/x/y.html</a> ok"},
        {"quoted soft line end, other depth", "> see http://a.org/x/ \n>> y.html", true, true,
         "&gt; see <a href=\"http://a.org/x/\">http://a.org/x/</a> \n&gt;&gt; y.html"},
        {"soft line end outside mail quoting", "http://a.org/x/ \ny.html", true, false,
         "<a href=\"http://a.org/x/\">http://a.org/x/</a> \ny.html"},
        {"mail address after a soft line end", "mailto: \n> me@a.org", true, true,
         "<a href=\"mailto:me@a.org\">mailto:me@a.org</a>"},
        {"control character in a link", "http://a.org/\x01x", true, false,
         "<a href=\"http://a.org/%01x\">http://a.org/%01x</a>"},
        {"scheme after other text", "x,http://a.org", true, false, "x,<a href=\"http://a.org\">http://a.org</a>"},
    };
    return cases;
}

// The returned buffer belongs to the caller, so it is copied out and freed here. A null result
// becomes "(null)", which lets the table go on to its next row after a readable failure.
std::string Html16(const ConversionCase& test) {
    std::u16string text = WideAscii(test.text);
    TextToHtmlOptions options{.no_links = !test.links, .mail_quoting = test.mail};
    char16_t* html = TextToHtmlAlloc(text.c_str(), static_cast<int>(text.size()), options);
    EXPECT_NE(html, nullptr);
    std::string out = html ? NarrowAscii(html) : "(null)";
    Deallocate(html);
    return out;
}

TEST(TextToHtmlTest, SixteenBitTable) {
    for (const ConversionCase& test : ConversionCases()) EXPECT_EQ(Html16(test), test.html) << test.name;
}

TEST(TextToHtmlTest, EightBitTable) {
    for (const ConversionCase& test : ConversionCases()) {
        if (test.mail) continue;
        std::string expected = test.html;
        // Outside links, non-printable characters take a backslash.
        if (!test.links) {
            // For example x%0Cy becomes x\0Cy. Rows with links are left as they are, since the
            // only percent sign among them stands inside an address, where both forms write one.
            // The search may restart at the same place because that character is now a backslash.
            for (std::size_t at = expected.find('%'); at != std::string::npos; at = expected.find('%', at))
                expected[at] = '\\';
        }
        char* html = TextToHtml8Ex(test.text.c_str(), static_cast<int>(test.text.size()), !test.links);
        ASSERT_NE(html, nullptr) << test.name;
        EXPECT_EQ(std::string(html), expected) << test.name;
        Deallocate(html);
    }
}

TEST(TextToHtmlTest, WrappersFixTheirOptions) {
    // The conversions run while the array is being filled; the loop then frees each buffer.
    // TextToHtml and TextToHtmlNamespaced leave addresses as text, the others make links, and
    // TextToHtmlNamespacedEx writes html:a for the tag. A length of -1 means up to the terminating
    // zero. The accented letter is no control character and passes unchanged.
    struct {
        char16_t* html;
        const char16_t* expected;
    } rows[] = {
        {TextToHtml(u"<http://a.org>"), u"&lt;http://a.org&gt;"},
        {TextToHtmlWithLinks(u"<http://a.org>"), u"&lt;<a href=\"http://a.org\">http://a.org</a>&gt;"},
        {TextToHtmlNamespaced(u"http://a.org &"), u"http://a.org &amp;"},
        {TextToHtmlNamespacedEx(u"x http://a.org", -1, false, false),
         u"x <html:a href=\"http://a.org\">http://a.org</html:a>"},
        {TextToHtmlEx(u"http://a.org/\u00e9 \u00e9", -1, false),
         u"<a href=\"http://a.org/\u00e9\">http://a.org/\u00e9</a> \u00e9"},
    };
    for (auto& row : rows) {
        ASSERT_NE(row.html, nullptr);
        EXPECT_EQ(std::u16string(row.html), row.expected);
        Deallocate(row.html);
    }
    char* escaped = TextToHtml8Escape("a<b>&\"\x02");
    ASSERT_NE(escaped, nullptr);
    EXPECT_EQ(std::string(escaped), "a&lt;b&gt;&amp;&quot;\\02");
    Deallocate(escaped);
}

TEST(TextToHtmlTest, NullTextsAndStrings) {
    EXPECT_EQ(TextToHtml(nullptr), nullptr);
    // A null text gives null whatever length goes with it; the string variant below instead
    // reports success and empties what out held.
    EXPECT_EQ(TextToHtml8Ex(nullptr, 3, true), nullptr);
    UniString out;
    ASSERT_EQ(out.SetText(u"old"), 0);
    EXPECT_EQ(TextToHtmlString(out, nullptr, -1, {}), kStatusOk);
    EXPECT_TRUE(out.IsEmpty());
    const char16_t text[] = {u'a', 0, u'&', u'b'};
    EXPECT_EQ(TextToHtmlString(out, text, 4, {}), kStatusOk);
    EXPECT_EQ(std::u16string(out.Text()), u"a%00&amp;b") << "a length given takes the zero too";
    EXPECT_EQ(EscapedForHtml(u"\"x\" & 'y'"), u"&quot;x&quot; &amp; 'y'");
}

TEST(TextToHtmlTest, OutputGrowsPastItsFirstBuffer) {
    // Each "&" grows fivefold, each link more: the buffer grows many times.
    std::u16string text;
    std::u16string expected;
    for (int i = 0; i < 500; ++i) {
        text += u"&http://a.org/" + WideAscii(std::to_string(i)) + u" ";
        std::u16string url = u"http://a.org/" + WideAscii(std::to_string(i));
        expected += u"&amp;<a href=\"" + url + u"\">" + url + u"</a> ";
    }
    char16_t* html = TextToHtmlWithLinks(text.c_str());
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(std::u16string(html), expected);
    Deallocate(html);
    char* eight = TextToHtml8Ex(NarrowAscii(text).c_str(), -1, false);
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(std::string(eight), NarrowAscii(expected));
    Deallocate(eight);
}

TEST(TextToHtmlTest, FailsCleanlyWithoutMemory) {
    // Allocations that ask the hook fail from here on. All three results are taken before the hook
    // is removed and checked after it, so that the checks run with allocation working again.
    SetAllocationFailureHook([](std::size_t) { return true; });
    char16_t* html = TextToHtmlWithLinks(u"a & http://a.org");
    char* eight = TextToHtml8Escape("a & b");
    UniString out;
    int status = TextToHtmlString(out, u"a & b", -1, {});
    SetAllocationFailureHook(nullptr);
    EXPECT_EQ(html, nullptr);
    EXPECT_EQ(eight, nullptr);
    EXPECT_EQ(status, kStatusOutOfMemory);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(EscapeCharsAsEntitiesTest, Cases) {
    struct {
        const char16_t* text;
        bool nbsp;
        const char16_t* expected;
    } rows[] = {
        {u"12:30 PM", false, u"12:30&#32;PM"},
        {u"12:30 PM", true, u"12:30&nbsp;PM"},
        {u"a&b\u00e9(", false, u"a&#38;b&#233;("},
        {u"", false, u""},
    };
    for (auto& row : rows) {
        char16_t buffer[64];
        // The returned length leaves out the terminating zero. Measuring with a null buffer and
        // size 0 must give the same number, so a caller can find the size first and add one.
        int length = EscapeCharsAsEntities(buffer, row.text, 64, row.nbsp);
        EXPECT_EQ(std::u16string(buffer), row.expected);
        EXPECT_EQ(length, static_cast<int>(std::u16string(row.expected).size()));
        EXPECT_EQ(EscapeCharsAsEntities(nullptr, row.text, 0, row.nbsp), length) << "measuring only";
    }
    char16_t buffer[16] = u"0123456789";
    // Ten plain characters need eleven places: size 10 fails with -1, size 11 returns 10. A null
    // text also gives -1, not an empty result.
    EXPECT_EQ(EscapeCharsAsEntities(buffer, u"abcdefghij", 10, false), -1) << "no room for the terminator";
    EXPECT_EQ(EscapeCharsAsEntities(buffer, u"abcdefghij", 11, false), 10);
    EXPECT_EQ(EscapeCharsAsEntities(buffer, nullptr, 11, false), -1);
    char16_t same[32] = u"a b";
    // The result is longer than its source (1 + 6 + 1 = 8 characters from 3), so writing over the
    // same buffer must not destroy text that is still to be read.
    EXPECT_EQ(EscapeCharsAsEntities(same, same, 32, true), 8) << "in place";
    EXPECT_EQ(std::u16string(same), u"a&nbsp;b");
}

}  // namespace
}  // namespace velka
