/*
 * Checks the lookups between names and numbers in both directions for tags, attributes and named
 * colours. Loops take each number to its name and back, which exposes table entries that are
 * misplaced or missing, and literal cases then pin aliases, misses and exact numbers. A miss looks
 * different in each family: tags answer 255, colours answer -1, attributes answer an unknown-name
 * key of their namespace type, and a number without a name gives null.
 */
#include "doctree/names/markup_names.h"

#include <gtest/gtest.h>

#include <string>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/names/xml_attr_keys.h"
#include "doctree/namespaces/namespace_table.h"
#include "namespace_fixture.h"
#include "platform/graphics/color_value.h"

namespace velka {
namespace {

int Tag(const std::u16string& name) { return LookupHtmlTagType(name.data(), static_cast<int>(name.size())); }
// With lower_only set, capitals are not folded, so onClick is unknown while onclick is found.
int Attr(const std::u16string& name, bool lower_only = false) {
    return LookupAttrKey(name.data(), static_cast<int>(name.size()), lower_only);
}
int AttrNs(const std::u16string& name, int type) {
    return LookupAttrKeyByNs(name.data(), static_cast<int>(name.size()), type, false);
}
ColorValue Color(const std::u16string& name) { return LookupNamedColor(name.data(), static_cast<int>(name.size())); }

TEST(MarkupNamesTest, EveryHtmlTagNameRoundTrips) {
    for (int type = kFirstHtmlTag; type < kHtmlTagEnd; ++type) {
        const char* name = HtmlTagTypeToName(type);
        ASSERT_NE(name, nullptr) << type;
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        // IMAGE is an alias: its type has a name, but looking that name up gives the IMG type, so
        // this one entry does not come back to itself.
        EXPECT_EQ(Tag(wide), type == kTagImage ? int{kTagImg} : type) << name;
        EXPECT_EQ(LookupHtmlTagTypeExact(name, static_cast<int>(wide.size())), Tag(wide));
    }
    // The miss value 255 has no name, nor does 361, one past the 360 of blockquote, so callers
    // must be ready for null.
    EXPECT_EQ(HtmlTagTypeToName(255), nullptr);
    EXPECT_EQ(HtmlTagTypeToName(361), nullptr);
}

TEST(MarkupNamesTest, TagLookups) {
    struct Case {
        std::u16string name;
        int type;
    } cases[] = {
        {u"img", kTagImg},   {u"Img", kTagImg},         {u"IMAGE", kTagImg},     {u"a", kTagA},
        {u"blockquote", 360}, {u"BlockQuote", 360},      {u"plaintext", 359},     {u"h6", kTagH6},
        {u"", 255},          {u"blockquotes", 255},     {u"x", 255},             {u"d\u0131v", 255},
        {u"\u00e1", 255},    {u"table", kTagTable},      {u"tablE", 317},
    };
    for (const Case& c : cases) EXPECT_EQ(Tag(c.name), c.type) << std::string(c.name.begin(), c.name.end());
    EXPECT_STREQ(HtmlTagTypeToName(kTagImage), "IMAGE");
}

TEST(MarkupNamesTest, EveryHtmlAttributeNameRoundTrips) {
    for (int key = kAttrId; key < kHtmlAttrEnd; ++key) {
        const char* name = AttrKeyToName(key);
        ASSERT_NE(name, nullptr);
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        // SEQNUM shares its meaning with START: key 76 has its own name, but that name looks up as
        // key 48.
        EXPECT_EQ(Attr(wide), key == kAttrSeqnum ? int{kAttrStart} : key) << name;
    }
    EXPECT_EQ(AttrKeyToName(9), nullptr);
    EXPECT_EQ(AttrKeyToName(151), nullptr);
}

TEST(MarkupNamesTest, AttributeLookups) {
    EXPECT_EQ(Attr(u"SEQNUM"), kAttrStart);
    EXPECT_STREQ(AttrKeyToName(48), "START");
    EXPECT_STREQ(AttrKeyToName(76), "SEQNUM");
    EXPECT_EQ(Attr(u""), 0);
    // The known accept-charset has 14 characters, so the lengths on both sides of it are tried as
    // misses.
    EXPECT_EQ(Attr(u"onmousedownxxxx"), kAttrUnknownName);  // 15 characters
    EXPECT_EQ(Attr(u"abcdefghijklm"), kAttrUnknownName);    // 13 characters
    EXPECT_EQ(Attr(u"accept-charset"), kAttrAcceptCharset);
    EXPECT_EQ(Attr(u"onclick", true), kAttrOnclick);
    EXPECT_EQ(Attr(u"onClick", true), kAttrUnknownName);
    // This name misses under lower_only although it has no capitals; the plain lookup below finds
    // it.
    EXPECT_EQ(Attr(u"http-equiv", true), kAttrUnknownName);
    EXPECT_EQ(Attr(u"http-equiv"), kAttrHttpEquiv);
    EXPECT_EQ(Attr(u"HREF"), 17);
}

TEST(MarkupNamesTest, NamespaceAttributeTables) {
    EXPECT_EQ(AttrNs(u"cache_control", kNamespaceWml), kWmlAttrCacheControl);
    EXPECT_EQ(AttrNs(u"onenterbackward", kNamespaceWml), 22);
    // One extra letter, or one wrong letter as in propagatx, is enough to miss. Each table has its
    // own unknown key, so compare with the one for the type asked.
    EXPECT_EQ(AttrNs(u"onenterbackwards", kNamespaceWml), kWmlAttrUnknown);
    EXPECT_EQ(AttrNs(u"xml:lang", kNamespaceWml), kWmlAttrXmlLang);
    EXPECT_EQ(AttrNs(u"propagate", kNamespaceXmlEvents), kXmlEventsPropagate);
    EXPECT_EQ(AttrNs(u"propagatx", kNamespaceXmlEvents), kXmlEventsUnknown);
    EXPECT_EQ(AttrNs(u"phase", kNamespaceXmlEvents), kXmlEventsPhase);
    EXPECT_EQ(AttrNs(u"defaultAction", kNamespaceXmlEvents), kXmlEventsDefaultAction);
    EXPECT_EQ(AttrNs(u"id", kNamespaceXml), kXmlAttrId);
    // Names of the XML namespace are matched with case, unlike the HTML ones.
    EXPECT_EQ(AttrNs(u"ID", kNamespaceXml), kAttrUnknownName);
    EXPECT_EQ(AttrNs(u"space", kNamespaceXml), kXmlAttrSpace);
    EXPECT_EQ(AttrNs(u"href", kNamespaceSvg), kAttrUnknownName);
    EXPECT_STREQ(AttrKeyToNameByNs(kWmlAttrOnenterbackward, kNamespaceWml), "ONENTERBACKWARD");
    EXPECT_STREQ(AttrKeyToNameByNs(kXmlAttrBase, kNamespaceXml), "base");
    EXPECT_EQ(AttrKeyToNameByNs(kXmlAttrBase, kNamespaceSvg), nullptr);
}

// Name lookup takes a namespace type, while the way back takes a namespace index such as kNsWml,
// so the test runs on the namespace fixture.
TEST_F(NamespaceFixture, TagTablesChosenByNamespace) {
    EXPECT_EQ(LookupTagType(u"card", 4, kNamespaceWml), kWmlCard);
    EXPECT_EQ(LookupTagType(u"Postfield", 9, kNamespaceWml), kWmlPostfield);
    EXPECT_EQ(LookupTagType(u"card", 4, kNamespaceHtml), 255);
    EXPECT_EQ(LookupTagType(u"p", 1, kNamespaceSvg), 255);
    EXPECT_STREQ(TagTypeToName(kWmlDo, kNsWml), "DO");
    EXPECT_STREQ(TagTypeToName(kTagA, kNsXhtml), "A");
    EXPECT_EQ(TagTypeToName(kTagA, kNsSvg), nullptr);
    EXPECT_EQ(TagTypeToName(271, kNsWml), nullptr);
}

TEST(NamedColorTest, EveryNameLooksUpToItsIndex) {
    int previous_length = 0;
    for (int index = 0; index < kNamedColorCount; ++index) {
        const char* name = ColorIndexToName(index);
        ASSERT_NE(name, nullptr);
        std::u16string wide(name, name + std::char_traits<char>::length(name));
        // The table is ordered by name length, shortest first, so a new colour must go among names
        // of its own length.
        EXPECT_GE(static_cast<int>(wide.size()), previous_length);
        previous_length = static_cast<int>(wide.size());
        // A named colour is its index with a marker bit set, not an RGB value; ResolveColor turns
        // it into one.
        EXPECT_EQ(Color(wide), index | kNamedColorBit) << name;
        for (auto& c : wide)
            if (c >= 'a' && c <= 'z') c -= 32;
        EXPECT_EQ(Color(wide), index | kNamedColorBit) << name;
    }
    EXPECT_EQ(ColorIndexToName(kNamedColorCount), nullptr);
    EXPECT_EQ(ColorIndexToName(-1), nullptr);
    EXPECT_STREQ(ColorIndexToName(0), "red");
    EXPECT_STREQ(ColorIndexToName(1), "tan");
}

// Red is in the lowest byte and blue in the highest: maroon is 0x000080, navyblue is 0x800000, and
// crimson, #dc143c in markup, is 0x3c14dc.
TEST(NamedColorTest, Values) {
    struct Case {
        std::u16string name;
        int rgb;
    } cases[] = {
        {u"LightGoldenrodYellow", 0xd2fafa}, {u"gray", 0x808080},    {u"grey", 0x808080},
        {u"gray50", 0x7f7f7f},               {u"green", 0x008000},   {u"maroon", 0x000080},
        {u"purple", 0x800080},               {u"aqua", 0xffff00},    {u"slategrey3", 0xcdb69f},
        {u"darkslategrey1", 0xffff97},       {u"verylightgrey", 0xcdcdcd}, {u"navyblue", 0x800000},
        {u"white", 0xffffff},                {u"black", 0},          {u"crimson", 0x3c14dc},
    };
    for (const Case& c : cases) {
        const ColorValue value = Color(c.name);
        // A miss is -1 and not 0, since 0 is a real colour value, black.
        ASSERT_NE(value, -1) << std::string(c.name.begin(), c.name.end());
        EXPECT_EQ(ResolveColor(value), c.rgb) << std::string(c.name.begin(), c.name.end());
    }
    EXPECT_EQ(Color(u"lightgoldenrodyellowx"), -1);  // 21 characters
    EXPECT_EQ(Color(u"notacolour"), -1);
    EXPECT_EQ(Color(u""), -1);
    EXPECT_EQ(Color(u"LightGoldenrodYellow"), 706 | kNamedColorBit);
    // Without the marker bit a value is already RGB and comes back unchanged.
    EXPECT_EQ(ResolveColor(0x123456), 0x123456);
}

TEST(NamedColorTest, FormatColor) {
    // The longest result, rgb(255, 255, 255), has 18 characters, and the terminator makes 19.
    char16_t buffer[19];
    FormatColor(MakeRgb(255, 0, 0), buffer, true);
    EXPECT_EQ(std::u16string(buffer), u"#ff0000");
    FormatColor(MakeRgb(255, 0, 0), buffer, false);
    EXPECT_EQ(std::u16string(buffer), u"rgb(255, 0, 0)");
    FormatColor(MakeRgb(255, 255, 255), buffer, false);
    EXPECT_EQ(std::u16string(buffer), u"rgb(255, 255, 255)");
    // Each part is padded to two digits, so a red of 1 prints as 01, and red comes first although
    // it is the lowest byte of the value.
    FormatColor(MakeRgb(1, 0xab, 0x10), buffer, true);
    EXPECT_EQ(std::u16string(buffer), u"#01ab10");
}

}  // namespace
}  // namespace velka
