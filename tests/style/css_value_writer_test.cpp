/*
 * Parses declarations, writes them back as CSS text and compares the result with a normalised
 * form, which need not equal the source. The round trip runs through the declaration list: the
 * parser hands one over, the writer appends to a string, and the list is then released. The
 * smaller writer helpers are called directly for quoting, width keywords and empty input.
 */
#include <gtest/gtest.h>

#include <string>

#include "cascade_fixture.h"
#include "css_dump.h"
#include "style/declarations/css_declaration_list.h"
#include "style/declarations/css_value_writer.h"
#include "style/parser/css_parse_entry_points.h"

namespace velka {
namespace {

using CssValueWriterTest = CascadeFixture;

TEST_F(CssValueWriterTest, DeclarationsAreWrittenBackAsCss) {
    struct Case {
        const char16_t* style;
        const char* written;
    };
    // Whole numbers are written without decimals and others with two, so 1.5em becomes 1.50em and
    // 0.333 becomes 0.33. Two equal border-spacing lengths collapse into one, colour names become
    // lower-case hex, and the text-decoration words come out in a fixed order whatever the source
    // order was.
    const Case cases[] = {
        {u"width: 12px", "width: 12px"},
        {u"width: 1.5em", "width: 1.50em"},
        {u"line-height: 0.333", "line-height: 0.33"},
        {u"text-indent: -1.5px", "text-indent: -1.50px"},
        {u"font-weight: bold", "font-weight: 700"},
        {u"clip: rect(auto, 10px, 20px, auto)", "clip: rect(auto, 10px, 20px, auto)"},
        {u"background-position: 0% 0%", "background-position: 0% 0%"},
        {u"border-spacing: 5px 5px", "border-spacing: 5px"},
        {u"color: red", "color: #ff0000"},
        {u"color: #0000FF", "color: #0000ff"},
        {u"text-decoration: overline underline", "text-decoration: underline overline"},
        {u"text-decoration: none", "text-decoration: none"},
        {u"content: \"a\\\"b\"", "content: \"a\\\"b\""},
        {u"content: attr(title) counter(item)", "content: attr(title) counter(item)"},
        {u"display: block; float: left", "display: block; float: left"},
        {u"border-top-width: thin", "border-top-width: thin"},
    };
    for (const Case& c : cases) {
        int status = 0;
        const std::u16string style(c.style);
        CssDeclarationList* list =
            ParseDeclarationText(style.data(), static_cast<int>(style.size()), nullptr, &tree_, &status);
        // This has to end the test on failure, because the list is used directly below.
        ASSERT_NE(list, nullptr);
        std::u16string text;
        EXPECT_EQ(WriteCssDeclarationList(list, text), 0);
        EXPECT_EQ(Narrow(text.c_str()), c.written) << Narrow(style.c_str());
        // The caller owns the parsed list and gives it up through Release, once the text has been
        // compared.
        list->Release();
    }
}

TEST_F(CssValueWriterTest, TokensAndQuoting) {
    std::u16string out;
    // Double quotes inside the text get a backslash because the writer always delimits with them;
    // the apostrophe needs none.
    WriteCssQuotedString(out, u"it's \"so\"");
    EXPECT_EQ(Narrow(out.c_str()), "\"it's \\\"so\\\"\"");
    out.clear();
    // With unit 277 the number stands for a width keyword, here 6 for thick, and the text starts
    // with a space. A number that has no keyword, such as 2, writes nothing at all.
    WriteCssNumber(out, 6, 277, true);
    EXPECT_EQ(Narrow(out.c_str()), " thick");
    out.clear();
    WriteCssNumber(out, 2, 277, false);
    EXPECT_EQ(Narrow(out.c_str()), "") << "no keyword of that width";
    EXPECT_TRUE(IsColorProperty(7));
    EXPECT_FALSE(IsColorProperty(8));
    std::u16string empty;
    // A null list counts as an empty one: the status is 0 and the output stays untouched.
    EXPECT_EQ(WriteCssDeclarationList(nullptr, empty), 0);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace velka
