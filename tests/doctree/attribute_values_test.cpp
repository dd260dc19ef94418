/*
 * Checks which type and value an element stores for an attribute, given the element type, the
 * attribute name and the written text. Most tests make an element in the fixture's tree and read
 * its entries back, either directly or through the element's getters; the colour, keyword and loop
 * count checks call the parsers themselves. Standards mode and WML are switches on the tree, and
 * the tests set them before making the elements concerned.
 */
#include "doctree/element/attribute_values.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/value_parsers.h"
#include "element_fixture.h"
#include "platform/graphics/color_value.h"

namespace velka {
namespace {

// Reads the stored entries themselves instead of calling GetAttr, whose default value could hide a
// missing entry or one of another type.
class AttributeValuesTest : public ElementFixture {
protected:
    // The stored value of one attribute on a new element, as (type, value).
    std::pair<int, std::intptr_t> Stored(int element_type, const std::u16string& name,
                                         const std::optional<std::u16string>& value) {
        MarkupElement* element = Make(element_type, {{name, value}});
        // Entries are found by key, so the name must be one that LookupAttrKey knows.
        const int key = LookupAttrKey(name.data(), static_cast<int>(name.size()), false);
        for (int i = 0; i < element->AttrCount(); ++i) {
            const AttributeEntry& entry = element->Attributes()[i];
            if (entry.Key() == key) return {entry.ValueType(), entry.value};
        }
        // An attribute whose value was refused may have no entry at all; it then reads as
        // kValueNone.
        return {kValueNone, 0};
    }
    // Returns nullopt when no number or boolean was stored, which keeps a refused value apart from
    // a stored 0.
    std::optional<std::intptr_t> Number(int element_type, const std::u16string& name,
                                        const std::optional<std::u16string>& value) {
        const auto [type, stored] = Stored(element_type, name, value);
        if (type != kValueNumber && type != kValueBoolean) return std::nullopt;
        return stored;
    }
    std::u16string TextOf(int element_type, const std::u16string& name, const std::optional<std::u16string>& value) {
        const auto [type, stored] = Stored(element_type, name, value);
        // For a text entry the stored integer is a pointer to zero-terminated characters. The type
        // is checked before the cast, and the marker string makes a wrong type fail the comparison
        // instead of being read as a pointer.
        if (type != kValueText) return u"(not text)";
        return reinterpret_cast<const char16_t*>(stored);
    }
};

// A value of nullopt is an attribute written without any value, which can differ from an empty
// one: OL and BODY store nothing for some empty texts, while a TABLE border gives 1 both ways. An
// expected nullopt means that no number is stored.
struct NumberCase {
    int element;
    const char16_t* name;
    std::optional<std::u16string> value;
    std::optional<std::intptr_t> expected;
};

// Percentages are stored as negative numbers, so 50% is -50, and a written -5 becomes 0 and cannot
// be mistaken for one. Limits differ by attribute: a rowspan of 99999 is cut to 32767 and a vspace
// of 300 to 253, but a colspan of 2000 falls back to 1. FONT sizes with a sign count from 3 and
// stay within 1 to 7, so +2 gives 5 and +9 gives 7.
TEST_F(AttributeValuesTest, NumbersLengthsKeywordsAndBooleans) {
    const std::optional<std::intptr_t> none;
    // The same name is decoded by element: START is a number on OL, a keyword list on IMG and
    // nothing on P. References are decoded before a number is read, so "&#52;2" is 42. Colours
    // hold red in the lowest byte, so "#1234", filled up to 123400, is 0x003412.
    const NumberCase cases[] = {
        {kTagImg, u"width", u"50%", -50},        {kTagImg, u"width", u" 40px", 40},     {kTagImg, u"width", u"abc", none},
        {kTagImg, u"height", u"-5", 0},          {kTagTable, u"border", u"", 1},       {kTagTable, u"border", std::nullopt, 1},
        {kTagImg, u"border", u"none", 0},        {kTagImg, u"border", std::nullopt, none},
        {kTagTd, u"colspan", u"2000", 1},        {kTagTd, u"colspan", u"0", 1},        {kTagTd, u"rowspan", u"0", 1},
        {kTagTd, u"rowspan", u"99999", 32767},   {kTagImg, u"vspace", u"300", 253},    {kTagImg, u"hspace", u"&#52;2", 42},
        {kTagTd, u"width", u"99999999999999", 0x7FFFFFFF},
        {kTagFont, u"color", u"", -1},           {kTagFont, u"color", std::nullopt, -1},
        {kTagBody, u"bgcolor", u"#ffffff", 0xffffff},  {kTagBody, u"bgcolor", u"", none},
        {kTagBody, u"text", u"#12", -1},         {kTagBody, u"link", u"#1234", 0x003412},
        {kTagBody, u"vlink", u"zzz", 0},         {kTagBody, u"alink", u"#gg0000", 0},
        {kTagOl, u"type", u"I", 354},            {kTagOl, u"type", u"a", 355},         {kTagOl, u"type", u"x", 1},
        {kTagUl, u"type", u"square", 98},        {kTagButton, u"type", u"Button", 9},  {kTagButton, u"type", u"x", 4},
        {kTagInput, u"type", u"PASSWORD", 8},    {kTagInput, u"type", u"fancy", 1},    {kTagOl, u"type", u"", none},
        {kTagP, u"align", u"center", 67},        {kTagP, u"align", u"nowhere", 65},    {kTagImg, u"align", u"absmiddle", 84},
        {kTagCaption, u"align", u"middle", 0},   {kTagTd, u"align", u"middle", 67},    {kTagHr, u"align", u"", 0},
        {kTagTd, u"valign", u"baseline", 80},    {kTagBr, u"clear", u"both", 3},       {kTagArea, u"shape", u"poly", 3},
        {kTagArea, u"shape", u"rect", 1},        {kTagForm, u"method", u"POST", 1},    {kTagMarquee, u"behavior", u"alternate", 138},
        {kTagMarquee, u"direction", u"down", 165}, {kTagIframe, u"scrolling", u"auto", 2}, {kTagDiv, u"align", std::nullopt, 0},
        {kTagTable, u"frame", u"vsides", 151},   {kTagTable, u"rules", u"groups", 163}, {kTagTable, u"rules", u"some", none},
        {kTagTd, u"nowrap", std::nullopt, 1},    {kTagTable, u"nowrap", std::nullopt, none}, {kTagInput, u"checked", u"no", 1},
        {kTagSelect, u"multiple", u"false", 0},  {kTagSelect, u"multiple", std::nullopt, 1}, {kTagFrame, u"frameborder", u"1", 1},
        {kTagFrame, u"frameborder", u"yes", 0},  {kTagFrame, u"frameborder", std::nullopt, 0},
        {kTagBody, u"bgproperties", u"Fixed", 1}, {kTagBody, u"bgproperties", u"scroll", none},
        {kTagInput, u"tabindex", u"-4", 0},      {kTagInput, u"tabindex", u"40000", 32767},
        {kTagBgsound, u"loop", u"infinite", 255}, {kTagBgsound, u"loop", u"3", 3},     {kTagBgsound, u"loop", u"300", 255},
        {kTagBgsound, u"loop", std::nullopt, 255}, {kTagLi, u"value", u"7", 7},        {kTagLi, u"value", u"", 0},
        {kTagTextarea, u"rows", u"4", 4},        {kTagOl, u"start", u"5", 5},          {kTagImg, u"start", u"mouseover, fileopen", 2},
        {kTagImg, u"start", u"fileopen", 0},     {kTagP, u"start", u"5", none},        {kTagP, u"dir", u"rtl", none},
        {kTagFont, u"size", u"+2", 5},           {kTagFont, u"size", u"+9", 7},        {kTagFont, u"size", u"-9", 1},
        {kTagFont, u"size", u"-", 0},            {kTagFont, u"size", u"4", 4},         {kTagInput, u"size", u"30", 30},
    };
    for (const NumberCase& c : cases) {
        const std::u16string name = c.name;
        // The texts are narrowed for the message because a stream of char does not print char16_t
        // strings. The element is shown by its number.
        EXPECT_EQ(Number(c.element, name, c.value), c.expected)
            << std::string(name.begin(), name.end()) << "=" << (c.value ? std::string(c.value->begin(), c.value->end()) : "(none)")
            << " on " << c.element;
    }
}

TEST_F(AttributeValuesTest, RowspanOfZeroSpansToTheEndInStandardsMode) {
    // Without standards mode the same cell stores 1, as the table of cases above shows.
    tree_.SetStandardsMode(true);
    MarkupElement* cell = Make(kTagTd, {{u"rowspan", u"0"}});
    EXPECT_EQ(cell->GetAttr(kAttrRowspan, kValueNumber, 0, kNsHtml), 32767);
    // The number becomes 32767, the largest rowspan, yet the text getter still gives the value as
    // it was written.
    EXPECT_EQ(std::u16string(cell->GetAttrText(kAttrRowspan, kNsHtml, false, nullptr)), u"0");
}

TEST_F(AttributeValuesTest, Texts) {
    // Folding appends one space when the text got shorter.
    EXPECT_EQ(TextOf(kTagImg, u"alt", u" a \t b &amp; "), u" a b &  ");
    // Nothing was folded here, so no space is appended.
    EXPECT_EQ(TextOf(kTagImg, u"alt", u"a b"), u"a b");
    // The equals sign ends the name, so "amp" is found; in the next line the run is "ampy", which
    // names no entity and stays.
    EXPECT_EQ(TextOf(kTagA, u"name", u"x&amp=y"), u"x&=y");
    EXPECT_EQ(TextOf(kTagA, u"name", u"x&ampy"), u"x&ampy");
    // PARAM values lose the white space at their ends, and "copy2" is no entity name.
    EXPECT_EQ(TextOf(kTagParam, u"value", u"&copy2 "), u"&copy2");
    EXPECT_EQ(TextOf(kTagParam, u"value", u"&copy; x"), u"\u00a9 x");
    EXPECT_EQ(TextOf(kTagDiv, u"class", u"a&lt;b"), u"a<b");
    // META content keeps its references as written, unlike the CLASS value above.
    EXPECT_EQ(TextOf(kTagMeta, u"content", u"a&lt;b"), u"a&lt;b");
    EXPECT_EQ(TextOf(kTagDiv, u"class", u""), u"");
    // The run of space, newline and space folds to one space, and the shorter text again gets a
    // space at its end.
    EXPECT_EQ(TextOf(kTagEmbed, u"pluginspace", u"a \n b"), u"a b ");
    // Event handler text is stored as written, with its references undecoded.
    EXPECT_EQ(TextOf(kTagP, u"onclick", u"f(&amp;)"), u"f(&amp;)");
    EXPECT_EQ(TextOf(kTagP, u"title", u"  two\r\nlines\t"), u"two lines");
    EXPECT_EQ(TextOf(kTagLink, u"type", u"text/css"), u"text/css");
    // An empty ROWS stores no entry, whereas an empty CLASS stores an empty text.
    EXPECT_EQ(Stored(kTagFrameset, u"rows", u"").first, kValueNone);
    EXPECT_EQ(TextOf(kTagFrameset, u"rows", u"*,2*"), u"*,2*");
    // An ID loses white space inside the text too, not just at its ends.
    EXPECT_EQ(TextOf(kTagDiv, u"id", u" a\tb "), u"ab");
}

TEST_F(AttributeValuesTest, UnknownNamesAndUnknownElements) {
    MarkupElement* div = Make(kTagDiv, {{u"data-x", u"1&amp;2"}, {u"flag", std::nullopt}});
    // Lookup by name ignores case, and the values of unknown attributes have their references
    // decoded.
    EXPECT_EQ(std::u16string(div->GetAttrByName(u"DATA-X", kNsHtml, false, nullptr)), u"1&2");
    // An unknown attribute without a value gives null, so a caller cannot tell it from a missing
    // one by this getter.
    EXPECT_EQ(div->GetAttrByName(u"flag", kNsHtml, false, nullptr), nullptr);
    MarkupElement* unknown = Make(kElementUnknown, {{u"onclick", u"x()"}, {u"id", u"u"}});
    // On an unknown element even a familiar name is not reachable by its HTML key, only by its
    // name.
    EXPECT_EQ(unknown->GetAttrText(kAttrOnclick, kNsHtml, false, nullptr), nullptr);
    EXPECT_EQ(std::u16string(unknown->GetAttrByName(u"onclick", kNsHtml, false, nullptr)), u"x()");
    EXPECT_EQ(std::u16string(unknown->GetAttrByName(u"ID", kNsHtml, false, nullptr)), u"u");
}

// Keyword attributes of a TABLE in a WML deck keep their text (a WML
// table's ALIGN lists its columns' alignments); other elements of the deck
// and tables of HTML pages decode them.
TEST_F(AttributeValuesTest, AWmlTableKeepsItsKeywordTexts) {
    tree_.SetWml(true);
    EXPECT_EQ(TextOf(kTagTable, u"align", u"LCR"), u"LCR");
    // The reference stays undecoded as well, so the stored text is exactly the written one.
    EXPECT_EQ(TextOf(kTagTable, u"align", u"L&amp;R"), u"L&amp;R");
    EXPECT_EQ(Number(kTagTd, u"align", u"center"), 67);
    // Changing the switch on the same tree takes effect for the table made next.
    tree_.SetWml(false);
    EXPECT_EQ(Number(kTagTable, u"align", u"center"), 67);
}

TEST_F(AttributeValuesTest, WmlAndXmlNamespaces) {
    TokenList wml({{u"mode", u"nowrap"}, {u"emptyok", u"0"}, {u"cache_control", u"no-cache"}, {u"name", u"a&amp;b"},
                   {u"strange", u"s"}},
                  kNsWml);
    MarkupElement* card = Make(kWmlCard, wml, kNsWml);
    // The default of 9 differs from the expected 0, so a missing attribute cannot pass for a
    // stored 0.
    EXPECT_EQ(card->GetAttr(kWmlAttrMode, kValueNumber, 9, kNsWml), 0);
    EXPECT_EQ(card->GetAttr(kWmlAttrEmptyok, kValueBoolean, 9, kNsWml), 0);
    EXPECT_EQ(card->GetAttr(kWmlAttrCacheControl, kValueNumber, 9, kNsWml), 0);
    EXPECT_EQ(std::u16string(card->GetAttrText(kWmlAttrName, kNsWml, false, nullptr)), u"a&b");
    EXPECT_EQ(std::u16string(card->GetAttrByName(u"strange", kNsWml, false, nullptr)), u"s");
    // The name comes back in capitals although the token had it in small letters.
    EXPECT_EQ(Text(card->GetAttrName(0)), u"MODE");
    TokenList xml({{u"space", u"Preserve"}, {u"id", u" x "}}, kNsXml);
    MarkupElement* element = Make(kElementUnknown, xml, table_->Resolve(u"urn:doc", 7, nullptr, 0));
    // The keyword is matched without regard to case and stored as a boolean.
    EXPECT_EQ(element->GetAttr(1 + 3, kValueBoolean, 0, kNsXml), 1);
    // An id in the XML namespace is marked as an identifier even on an element of an unknown type.
    EXPECT_TRUE(element->Attributes()[1].IsId());
    TokenList svg({{u"viewBox", u"0 0 1 1"}}, kNsSvg);
    MarkupElement* picture = Make(kElementUnknown, svg, kNsSvg);
    EXPECT_EQ(std::u16string(picture->GetAttrByName(u"viewBox", kNsSvg, false, nullptr)), u"0 0 1 1");
}

// Takes each name from its index and back. With the last argument true the parser gives the index
// with kNamedColorBit set; with false that bit is clear.
TEST_F(AttributeValuesTest, EveryNamedColourParses) {
    for (int index = 0; index < kNamedColorCount; ++index) {
        const char* name = ColorIndexToName(index);
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        ASSERT_EQ(ParseColor(wide.data(), static_cast<int>(wide.size()), false, true), index | kNamedColorBit) << name;
        EXPECT_EQ(ParseColor(wide.data(), static_cast<int>(wide.size()), false, false) & kNamedColorBit, 0);
    }
    // Three digits give one component each. The letter r is no hex digit and counts as 0, leaving
    // 0, 0x0e and 0x0d.
    EXPECT_EQ(ParseColor(u"#red", 4, false, true), MakeRgb(0, 0x0e, 0x0d));
    // A single digit is not doubled: "a" gives 0x0a, not 0xaa.
    EXPECT_EQ(ParseColor(u"#abc", 4, false, true), MakeRgb(0x0a, 0x0b, 0x0c));
    EXPECT_EQ(ParseColor(u"  ff0000", 8, false, true), MakeRgb(255, 0, 0));
    // A missing last digit counts as 0, so 12 34 5 becomes 0x12, 0x34, 0x50.
    EXPECT_EQ(ParseColor(u"#12345", 6, false, true), MakeRgb(0x12, 0x34, 0x50));
    // The third argument makes the parser refuse bad digits with -1; without it, in the next line,
    // "zz" counts as 0.
    EXPECT_EQ(ParseColor(u"#ff00zz", 7, true, true), -1);
    EXPECT_EQ(ParseColor(u"#ff00zz", 7, false, true), MakeRgb(255, 0, 0));
    EXPECT_EQ(ParseColor(nullptr, 0, false, true), -1);
    EXPECT_EQ(ParseColor(u"#1 2 3", 6, false, true), -1);
    EXPECT_EQ(ParseHexDigits(u"7f", 2, true), 127);
}

TEST_F(AttributeValuesTest, CoordinatesAndKeywords) {
    // The negative number becomes 0, the x before 30 is skipped, and the 40 behind the plus sign
    // is not taken as a further coordinate.
    MarkupElement* area = Make(kTagArea, {{u"coords", u" 10, -20,x30+40"}});
    EXPECT_EQ(std::u16string(area->GetAttrText(kAttrCoords, kNsHtml, false, nullptr)), u"10,0,30");
    MarkupElement* empty = Make(kTagArea, {{u"coords", u"none"}});
    // Text without any number still yields one coordinate of 0.
    EXPECT_EQ(std::u16string(empty->GetAttrText(kAttrCoords, kNsHtml, false, nullptr)), u"0");
    std::u16string many;
    for (int i = 0; i < 600; ++i) many += u"1,";
    MarkupElement* big = Make(kTagArea, {{u"coords", many}});
    // The stored number is a pointer to the list. Of the 600 coordinates written, 512 are kept.
    const auto* list = reinterpret_cast<const CoordinateList*>(big->GetAttr(kAttrCoords, kValueCoordinates, 0, kNsHtml));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 512);
    EXPECT_EQ(LookupAttrKeyword(u"polygon", 7), kKeywordPolygon);
    EXPECT_EQ(LookupAttrKeyword(u"Alternate", 9), kKeywordAlternate);
    // A keyword must match over its whole length, so one extra letter gives kKeywordNone, while
    // case does not matter.
    EXPECT_EQ(LookupAttrKeyword(u"alternates", 10), kKeywordNone);
    EXPECT_EQ(LookupAttrKeyword(u"pushbuttonx", 11), kKeywordNone);
    EXPECT_STREQ(ListTypeName(360), "a");
    // An unknown list type falls back to "1", but an unknown input type gives null, which callers
    // have to expect.
    EXPECT_STREQ(ListTypeName(999), "1");
    EXPECT_EQ(InputTypeName(12), nullptr);
    // A negative count gives 255, the same value that LOOP stores for "infinite".
    EXPECT_EQ(ParseLoopCount(u"-1", 2), 255);
}

}  // namespace
}  // namespace velka
