/*
 * Checks the name tables of the CSS vocabulary in both directions, from name to number and from
 * number to name. Lookups take a pointer and a length, ignore ASCII case and must match the whole
 * name. The alias tables are separate from the main ones and serve names whose leading hyphen has
 * already been removed. The result for an unknown name differs by table: -1 where 0 is a valid
 * number, and 0 for pseudo names, whose results are bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// Passes the length explicitly, because the lookups go by the given length and not by a
// terminator.
int Property(const std::u16string& name) { return LookupCssProperty(name.data(), static_cast<int>(name.size())); }
int Keyword(const std::u16string& name) { return LookupCssKeyword(name.data(), static_cast<int>(name.size())); }
int Pseudo(const std::u16string& name) { return LookupCssPseudo(name.data(), static_cast<int>(name.size())); }

std::u16string Widen(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

TEST(CssVocabularyTest, EveryPropertyNameFindsItsNumberInAnyCase) {
    // Walking the whole table catches an entry that the lookup cannot reach, for instance after a
    // name was added out of place.
    for (int property = 0; property < kCssPropertyCount; ++property) {
        std::u16string upper = Widen(CssPropertyName(property));
        std::u16string lower = upper;
        for (auto& unit : lower)
            if (unit >= u'A' && unit <= u'Z') unit += 32;
        EXPECT_EQ(Property(upper), property) << CssPropertyName(property);
        EXPECT_EQ(Property(lower), property) << CssPropertyName(property);
    }
}

TEST(CssVocabularyTest, PropertyLookups) {
    // Number 0 is a real property, top, so callers must test for -1 and not for zero. The dotless
    // i in the last name shows that letters outside ASCII are not folded to their look-alikes, and
    // one extra letter at the end is enough to miss.
    struct Case {
        std::u16string name;
        int property;
    } cases[] = {
        {u"Font-Size", 31}, {u"font-size", 31}, {u"FONT-SIZE", 31}, {u"font_size", -1}, {u"top", 0},
        {u"scrollbar-darkshadow-color", 124}, {u"scrollbar-darkshadow-colorx", -1}, {u"", -1},
        {u"z-index", 23}, {u"font-sıze", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Property(c.name), c.property);
    // A null name is a miss even when the length says otherwise.
    EXPECT_EQ(LookupCssProperty(nullptr, 3), -1);
    // Exactly the given length is read.
    EXPECT_EQ(LookupCssProperty(u"topmost", 3), 0);
}

TEST(CssVocabularyTest, PropertyAliasesAfterALeadingHyphen) {
    // The names come without their hyphen because the tokenizer delivers it as a token of its own.
    // Several spellings may share a number: v-link and set-link-source are both 85. An ordinary
    // name such as color is not found here, so -color does not become a way to write it.
    struct Case {
        std::u16string name;
        int property;
    } cases[] = {
        {u"v-link", 85}, {u"replace", 25}, {u"v-replace", 25}, {u"v-link-source", 86}, {u"wap-accesskey", 76},
        {u"set-link-source", 85}, {u"use-link-source", 86}, {u"wap-marquee-dir", 87}, {u"wap-marquee-loop", 97},
        {u"wap-input-format", 96}, {u"wap-marquee-style", 106}, {u"wap-marquee-speed", 105},
        {u"wap-input-required", 110}, {u"color", -1}, {u"moz-opacity", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookupCssPropertyAlias(c.name.data(), static_cast<int>(c.name.size())), c.property);
    // This name is in both tables, so it works with and without the leading hyphen.
    EXPECT_EQ(Property(u"wap-accesskey"), 76);
}

TEST(CssVocabularyTest, EveryKeywordCodeRoundTripsThroughItsName) {
    int named = 0;
    // Starts at -1 and runs past the highest codes, so the name lookup must answer codes outside
    // the table, as well as the gaps within it, with null.
    for (int code = -1; code < 5000; ++code) {
        const char16_t* name = CssKeywordName(code);
        if (!name) continue;
        ++named;
        std::u16string text(name);
        int found = Keyword(text);
        // "menu" is the one name that a capitalised system colour shadows.
        EXPECT_EQ(found, code == kCssKeywordMenu ? kCssKeywordSysMenu : code);
    }
    // The count catches names that vanish from the table, which the loop would silently skip. It
    // has to be changed whenever a keyword is added or removed.
    EXPECT_EQ(named, 210);
}

TEST(CssVocabularyTest, KeywordLookups) {
    // Case does not choose between two names: menu in any case finds the system colour 4135 and
    // never code 34, although both codes keep their own names.
    struct Case {
        std::u16string name;
        int code;
    } cases[] = {
        {u"menu", 4135}, {u"MENU", 4135}, {u"Window", 4149}, {u"window", 4149}, {u"v-skin", 592},
        {u"z", 24}, {u"Z", 24}, {u"a", -1}, {u"decimal-leading-zero", 363}, {u"decimal-leading-zeros", -1},
        {u"INHERIT", 4}, {u"threeddarkshadow", 4144}, {u"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Keyword(c.name), c.code) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(CssKeywordName(45), nullptr);
    EXPECT_EQ(CssKeywordName(100), nullptr);
    EXPECT_EQ(CssKeywordName(4122), nullptr);
    EXPECT_EQ(std::u16string(CssKeywordName(34)), u"menu");
    EXPECT_EQ(std::u16string(CssKeywordName(4135)), u"Menu");
}

TEST(CssVocabularyTest, KeywordAliases) {
    // Alias lookups ignore case as well. The plain keyword nowrap is missing here, so it is not
    // accepted behind a hyphen, while v-skin is in both tables with the same code 592.
    struct Case {
        std::u16string name;
        int code;
    } cases[] = {{u"V-SKIN", 592}, {u"v-skin", 592}, {u"PRE-WRAP", 157}, {u"v-pre-wrap", 157},
                 {u"wap-marquee", 47}, {u"nowrap", -1}, {u"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupCssKeywordAlias(c.name.data(), static_cast<int>(c.name.size())), c.code);
}

TEST(CssVocabularyTest, PseudoLookups) {
    // The page names first, left and right set 0x800 plus a low bit, so 0x801 shares its lowest
    // bit with link at 0x1. The 0x800 bit has to be tested before the low bits are read.
    struct Case {
        std::u16string name;
        int bits;
    } cases[] = {
        {u"link", 0x1}, {u"visited", 0x2}, {u"active", 0x4}, {u"hover", 0x8}, {u"first-line", 0x10},
        {u"first-letter", 0x20}, {u"after", 0x40}, {u"before", 0x80}, {u"focus", 0x100},
        {u"first-child", 0x200}, {u"lang", 0x400}, {u"first", 0x801}, {u"LEFT", 0x802}, {u"right", 0x804},
        {u"first-letters", 0}, {u"nth-child", 0}, {u"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Pseudo(c.name), c.bits);
}

TEST(CssVocabularyTest, MediaFeatureLookups) {
    // The feature grid has number 0, so a miss must be -1. The near miss ending in "ratios" shows
    // that a longer name does not match by its beginning.
    struct Case {
        std::u16string name;
        int number;
    } cases[] = {{u"grid", 0}, {u"scan", 1}, {u"min-width", 8}, {u"Device-Aspect-Ratio", 26},
                 {u"max-device-aspect-ratio", 27}, {u"min-device-aspect-ratio", 28},
                 {u"min-device-aspect-ratios", -1}, {u"orientation", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(LookupCssMediaFeature(c.name.data(), static_cast<int>(c.name.size())), c.number);
}

TEST(CssVocabularyTest, UnitSuffixes) {
    EXPECT_STREQ(CssUnitSuffix(kCssUnitNumber), "");
    EXPECT_STREQ(CssUnitSuffix(kCssUnitPercent), "%");
    EXPECT_STREQ(CssUnitSuffix(kCssUnitPx), "px");
    EXPECT_STREQ(CssUnitSuffix(kCssUnitKilohertz), "kHz");
    // A code without a suffix gives an empty string and not null, so the result can be appended
    // unchecked, but it looks the same as that of a plain number.
    EXPECT_STREQ(CssUnitSuffix(274), "");
}

}  // namespace
}  // namespace velka
