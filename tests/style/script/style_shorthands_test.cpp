/*
 * Parses a declaration text, collects the longhands that belong to one shorthand and checks the
 * text the writer makes of them. The helper returns a plain string, so the whole test is one table
 * of shorthand, style and expected value. A text that gives no list yields a marker string, which
 * cannot be mistaken for an empty shorthand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "style/declarations/css_declaration.h"
#include "style/declarations/css_declaration_list.h"
#include "style/parser/css_parse_entry_points.h"
#include "style/script/style_shorthands.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// The shorthand's value written from the longhands a STYLE text declares.
std::string Shorthand(int shorthand, const std::u16string& style) {
    int status = 0;
    CssDeclarationList* list =
        ParseDeclarationText(style.c_str(), static_cast<int>(style.size()), nullptr, nullptr, &status);
    if (!list) return "<no list>";
    const ShorthandLonghands longhands = GetShorthandLonghands(shorthand);
    std::vector<const CssDeclaration*> declarations;
    // One entry goes in for each longhand, whatever Find returns, so that the array stays parallel
    // to longhands.properties.
    for (int i = 0; i < longhands.count; ++i) declarations.push_back(list->Find(longhands.properties[i]));
    std::u16string out;
    WriteShorthandValue(out, longhands, declarations.data());
    // The collected pointers come from this list, so it is released only once the value has been
    // written.
    list->Release();
    return std::string(out.begin(), out.end());
}

TEST(StyleShorthandsTest, ShorthandsAreWrittenFromTheirLonghands) {
    struct Case {
        int shorthand;
        std::u16string style;
        std::string expected;
    };
    // The parts follow the writer's own order, not the text's: the outline row declares width,
    // style, colour and gets colour, style, width back. A border whose four widths differ (2px 2px
    // 2px 3px) loses its width but keeps style and colour.
    const std::vector<Case> cases = {
        {kCssPropertyMargin, u"margin: 1px 2px 1px 2px", "1px 2px"},
        {kCssPropertyMargin, u"margin: 1px 1px 1px 1px", "1px"},
        {kCssPropertyMargin, u"margin: 1px 2px 3px", "1px 2px 3px"},
        {kCssPropertyMargin, u"margin: 1px 2px 3px 4px", "1px 2px 3px 4px"},
        // With a side missing nothing is written.
        {kCssPropertyMargin, u"margin-top: 1px; margin-left: 1px; margin-right: 1px", ""},
        {kCssPropertyPadding, u"padding: 0", "0"},
        {kCssPropertyBackground, u"background: repeat-x", "repeat-x"},
        {kCssPropertyBackground, u"background: transparent", "transparent none repeat scroll 0% 0%"},
        {kCssPropertyBackground, u"background-color: #ff0000; background-repeat: no-repeat", "#ff0000 no-repeat"},
        {kCssPropertyBackground, u"color: red", ""},
        {kCssPropertyBorder, u"border: 2px solid #ff0000", "2px solid #ff0000"},
        {kCssPropertyBorder, u"border-width: 2px 2px 2px 3px; border-style: solid; border-color: #ff0000", "solid #ff0000"},
        {kCssPropertyBorderTop, u"border-top: thick dotted", "thick dotted #000000"},
        {kCssPropertyListStyle, u"list-style: square", "square"},
        {kCssPropertyOutline, u"outline: 1px dashed #000000", "#000000 dashed 1px"},
        {kCssPropertyFont, u"font-size: 12px; font-family: monospace", "12px monospace"},
        {kCssPropertyFont, u"font: italic bold 12px/30px serif", "italic normal 700 12px/30px serif"},
        // A line height without a size gets no slash.
        {kCssPropertyFont, u"line-height: 2; font-weight: bold", "700 2"},
        {kCssPropertyColor, u"color: red", ""},
    };
    // The style text is the failure message, as the rows share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(Shorthand(c.shorthand, c.style), c.expected) << std::string(c.style.begin(), c.style.end());
}

}  // namespace
}  // namespace velka
