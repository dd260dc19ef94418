// The markup the text-to-HTML converter writes, read back by the tree
// builder: every link an A element with its address, the text intact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/allocation.h"
#include "core/text/text_buffer.h"
#include "core/text/uni_string.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "parsed_tree_fixture.h"
#include "url/pages/text_to_html.h"

namespace velka {
namespace {

class TextToHtmlTreeTest : public ParsedTreeFixture {
protected:
    // Storage is null when nothing was written, and a string cannot be made from null, hence the
    // empty text. EXPECT is used because ASSERT works only in functions that return nothing.
    static std::u16string TextContent(const MarkupElement* element) {
        TextBuffer buffer;
        EXPECT_EQ(element->DomGetTextContent(buffer), 0);
        return buffer.Storage() ? std::u16string(buffer.Storage()) : u"";
    }
    // The PRE keeps the parser from collapsing spaces and line ends, so the text can be compared
    // exactly. The converted text belongs to the caller and is freed once it is parsed. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void ParseConverted(const std::u16string& text, const TextToHtmlOptions& options) {
        char16_t* html = TextToHtmlAlloc(text.c_str(), static_cast<int>(text.size()), options);
        ASSERT_NE(html, nullptr);
        Parse((u"<pre>" + std::u16string(html) + u"</pre>").c_str());
        Deallocate(html);
    }
    std::vector<std::u16string> Hrefs() const {
        std::vector<std::u16string> hrefs;
        // The anchor is declared in the condition, so the loop ends at the first n for which Find
        // gives null, and the addresses come in document order.
        for (int n = 0; MarkupElement* anchor = Find(kTagA, n); ++n) {
            UniString result;
            hrefs.push_back(Text(anchor->DomGetAttribute(u"href", kNsHtml, false, result)));
        }
        return hrefs;
    }
};

TEST_F(TextToHtmlTreeTest, LinksAndTextSurviveTheParser) {
    // The full stop after "b=2" and the ")" after "c.org/" are not part of the addresses. The
    // address in the bracket form runs over a line end, which is left out of both the link and the
    // text.
    const std::u16string text =
        u"Tom & Jerry <friends> say \"hi\" at http://a.org/x?a=1&b=2.\n"
        u"Write to mailto:me@a.org, or see <URL:http://b.org/long\npath> (http://c.org/)";
    ParseConverted(text, {.no_links = false});
    EXPECT_EQ(Hrefs(), (std::vector<std::u16string>{u"http://a.org/x?a=1&b=2", u"mailto:me@a.org",
                                                    u"http://b.org/longpath", u"http://c.org/"}));
    EXPECT_EQ(TextContent(Find(kTagPre)),
              u"Tom & Jerry <friends> say \"hi\" at http://a.org/x?a=1&b=2.\n"
              u"Write to mailto:me@a.org, or see <URL:http://b.org/longpath> (http://c.org/)")
        << "only the line end inside the bracket form is gone";
}

TEST_F(TextToHtmlTreeTest, QuotedMailLinks) {
    // The first address goes on in the next line under the same single ">", so the space, line end
    // and quote mark between its parts disappear. The second stands under ">>" and is followed by
    // a line with one ">", and there the text stays as it was.
    const std::u16string text = u"> read http://a.org/first/ \n> part.html & more\n>> http://b.org/ \n> no";
    ParseConverted(text, {.no_links = false, .mail_quoting = true});
    EXPECT_EQ(Hrefs(), (std::vector<std::u16string>{u"http://a.org/first/part.html", u"http://b.org/"}));
    EXPECT_EQ(TextContent(Find(kTagPre)), u"> read http://a.org/first/part.html & more\n>> http://b.org/ \n> no");
}

TEST_F(TextToHtmlTreeTest, EscapedTextHasNoElements) {
    // The tags are part of the plain text here. Had they reached the parser unescaped, it would
    // have built a B and an A and the text would have lost them.
    ParseConverted(u"<b>bold</b> & <a href=x>link</a>", {});
    EXPECT_EQ(Find(kTagA), nullptr);
    EXPECT_EQ(Find(kTagB), nullptr);
    EXPECT_EQ(TextContent(Find(kTagPre)), u"<b>bold</b> & <a href=x>link</a>");
}

}  // namespace
}  // namespace velka
