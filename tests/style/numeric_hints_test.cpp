/*
 * Packs length and keyword declarations into hint entries and checks the exact bits, up to the
 * limits where the layout changes. Four margins share one entry with a byte per side; if a value
 * does not fit, they become pairs with 16 bits per side, and a pair such as left and right falls
 * apart into single entries with 28 bits for the number. Pack hands the declarations to
 * ApplyShorthandHints, and the tests read the fields back with SignExtend or ConvertHintLength.
 * The lowest numbers of a form serve as codes for keywords and missing values, so they cannot be
 * lengths.
 */
#include <gtest/gtest.h>

#include "style/cascade/numeric_hints.h"
#include "style/declarations/css_value_declarations.h"
#include "style/values/css_lengths.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// Reads the low bits as a signed number; higher bits are masked off, so a caller just shifts its
// field down. For width 6 the bits 100010 are 34; flipping the sign bit gives 2, and 2 - 32 = -30.
// The width must lie between 1 and 31, since a shift by 32 is undefined.
int SignExtend(std::uint32_t bits, int width) {
    std::uint32_t sign = 1u << (width - 1);
    bits &= (1u << width) - 1;
    return static_cast<int>(bits ^ sign) - static_cast<int>(sign);
}

// Four entries are enough for a group of four sides even if each becomes a single one. The result
// is the first count entries.
struct Packed {
    HintEntry entries[4];
    int count = 0;
};

Packed Pack(int group, std::initializer_list<const CssDeclaration*> declarations) {
    CssHintItem items[4];
    int n = 0;
    // The place in the list chooses the side, for margins in the order left, top, right, bottom,
    // and a null pointer keeps the place of an undeclared one. There is room for four, so the list
    // must not be longer.
    for (const CssDeclaration* declaration : declarations) items[n++].declaration = declaration;
    Packed packed;
    ApplyShorthandHints(group, n, items, false, packed.entries, packed.count);
    return packed;
}

TEST(NumericHintsTest, SmallMarginsShareOneQuad) {
    CssNumberDecl left(kCssPropertyMarginLeft, 1, kCssUnitPx), top(kCssPropertyMarginTop, 2, kCssUnitPx),
        right(kCssPropertyMarginRight, 3, kCssUnitPx), bottom(kCssPropertyMarginBottom, 4, kCssUnitPx);
    Packed packed = Pack(kHintMargins, {&left, &top, &right, &bottom});
    ASSERT_EQ(packed.count, 1);
    EXPECT_EQ(packed.entries[0].code, kHintMargins);
    // A byte is a 6-bit number with a 2-bit unit index above it, and left is the lowest byte.
    // Pixels have index 2, so left is 1 + 2 x 64 = 0x81.
    EXPECT_EQ(static_cast<std::uint32_t>(packed.entries[0].value), 0x84838281u);
    EXPECT_EQ(packed.entries[0].flags, 0);
}

TEST(NumericHintsTest, KeywordsAndMissingValuesInAQuad) {
    CssKeywordDecl inherit(kCssPropertyMarginLeft, kCssKeywordInherit), automatic(kCssPropertyMarginTop, kCssKeywordAuto);
    CssKeywordDecl medium(kCssPropertyBorderTopWidth, kCssKeywordMedium);
    // inherit, auto and a missing value are held as -30, -29 and -28, just below -27, the smallest
    // length in a quad.
    Packed packed = Pack(kHintMargins, {&inherit, &automatic, nullptr, nullptr});
    ASSERT_EQ(packed.count, 1);
    auto value = static_cast<std::uint32_t>(packed.entries[0].value);
    EXPECT_EQ(SignExtend(value, 6), -30);
    EXPECT_EQ(SignExtend(value >> 8, 6), -29);
    EXPECT_EQ(SignExtend(value >> 16, 6), -28);
    // A border-width keyword is held as pixels; in a quad its unit index 10
    // keeps the two bits of the pixel index.
    Packed widths = Pack(kHintBorderWidths, {nullptr, &medium, nullptr, nullptr});
    ASSERT_EQ(widths.count, 1);
    EXPECT_EQ(widths.entries[0].code, kHintBorderWidths);
    auto width_bits = static_cast<std::uint32_t>(widths.entries[0].value) >> 8;
    EXPECT_EQ(SignExtend(width_bits, 6), 3);
    // 10 is binary 1010, and its low two bits are 2, the index of pixels.
    EXPECT_EQ((width_bits >> 6) & 3, 2u);
}

TEST(NumericHintsTest, ALargeMarginSplitsTheQuadIntoPairs) {
    CssNumberDecl left(kCssPropertyMarginLeft, 40, kCssUnitPx), top(kCssPropertyMarginTop, 1, kCssUnitPx);
    CssNumberDecl bottom(kCssPropertyMarginBottom, 1.5f, kCssUnitEm);
    // 40 is above 31, the most a 6-bit number reaches, so the whole group splits, though top alone
    // would fit.
    Packed packed = Pack(kHintMargins, {&left, &top, nullptr, &bottom});
    ASSERT_EQ(packed.count, 2);
    EXPECT_EQ(packed.entries[0].code, kHintMarginsLeftRight);
    auto lr = static_cast<std::uint32_t>(packed.entries[0].value);
    // A side now has 12 bits for the number and 4 for the unit index, and the second side starts
    // at bit 16. The undeclared right side is -2043 here and not -28: the code for missing changes
    // with the form.
    EXPECT_EQ(SignExtend(lr, 12), 40);
    EXPECT_EQ((lr >> 12) & 0xF, 2u);
    EXPECT_EQ(SignExtend(lr >> 16, 12), -2043);
    EXPECT_EQ(packed.entries[1].code, kHintMarginsTopBottom);
    auto tb = static_cast<std::uint32_t>(packed.entries[1].value);
    EXPECT_EQ(SignExtend(tb, 12), 1);
    EXPECT_EQ(SignExtend(tb >> 16, 12), 150);  // 1.5em in hundredths
    // Bit 3 says that the second side, bottom, counts in hundredths; without it 150 would read as
    // 150em. Bit 1 says the same of the first side, and bits 0 and 2 mark percentages.
    EXPECT_EQ(packed.entries[1].flags, 0x8);
}

TEST(NumericHintsTest, WidePairsBecomeSingles) {
    CssNumberDecl left(kCssPropertyLeft, 3000, kCssUnitPx), right(kCssPropertyRight, 5, kCssUnitPx);
    Packed alone = Pack(kHintLeftRight, {&left, nullptr});
    ASSERT_EQ(alone.count, 1);
    EXPECT_EQ(alone.entries[0].code, kHintLeft);
    // 3000 is above 2047, the most 12 bits reach. A single entry has the unit index in its top
    // four bits, 2 for pixels, and the number below: 0xBB8 = 3000. The undeclared right side gets
    // no entry.
    EXPECT_EQ(static_cast<std::uint32_t>(alone.entries[0].value), 0x20000BB8u);
    Packed both = Pack(kHintLeftRight, {&left, &right});
    ASSERT_EQ(both.count, 2);
    EXPECT_EQ(both.entries[1].code, kHintRight);
    // 5 pixels would fit a pair, but the partner does not, so both sides become singles.
    EXPECT_EQ(static_cast<std::uint32_t>(both.entries[1].value), 0x20000005u);

    CssKeywordDecl automatic(kCssPropertyWidth, kCssKeywordAuto);
    CssNumberDecl height(kCssPropertyHeight, 50, kCssUnitPercent);
    CssNumberDecl huge(kCssPropertyHeight, 1e9f, kCssUnitPx);
    Packed size = Pack(kHintWidthHeight, {&automatic, &huge});
    ASSERT_EQ(size.count, 2);
    // auto lies 3 above the lowest number of the form: -0x8000000 + 3 here, as -32 + 3 = -29 in a
    // quad. The huge height is held at the largest 28-bit number instead of running over.
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(size.entries[0].value), 28), -0x7fffffd);
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(size.entries[1].value), 28), 0x7ffffff);
    Packed percent = Pack(kHintWidthHeight, {&automatic, &height});
    ASSERT_EQ(percent.count, 1);
    EXPECT_EQ(percent.entries[0].flags, 0x4);
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(percent.entries[0].value) >> 16, 12), 50);
}

TEST(NumericHintsTest, PaddingsLimitsAndSingleGroups) {
    CssNumberDecl negative(kCssPropertyPaddingLeft, -5, kCssUnitPx);
    Packed padding = Pack(kHintPaddings, {&negative, nullptr, nullptr, nullptr});
    // A negative padding is raised to 0, while margins keep their sign.
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(padding.entries[0].value), 6), 0);

    CssNumberPairDecl position(kCssPropertyBackgroundPosition, 10, 20, kCssUnitPercent, kCssUnitPx);
    // One declaration with two numbers stands in both places: the first takes its 10%, the second
    // its 20px. The percentage has unit index 0 and is marked by flag bit 0.
    Packed pair = Pack(kHintBackgroundPosition, {&position, &position});
    EXPECT_EQ(pair.entries[0].flags, 0x1);
    EXPECT_EQ(static_cast<std::uint32_t>(pair.entries[0].value), 10u | (20u << 16) | (2u << 28));
    CssNumberDecl one(kCssPropertyBackgroundPosition, 10, kCssUnitPercent);
    // With one number and no second declaration the second place gets a copy of the first, so both
    // percentage bits are set: 1 + 4 = 5.
    Packed copied = Pack(kHintBackgroundPosition, {&one, nullptr});
    EXPECT_EQ(copied.entries[0].flags, 0x5);
    EXPECT_EQ(static_cast<std::uint32_t>(copied.entries[0].value), 10u | (10u << 16));

    CssNumberDecl spacing(kCssPropertyWordSpacing, 9000, kCssUnitPx);
    Packed limited = Pack(kHintSpacing, {&spacing, nullptr});
    ASSERT_EQ(limited.count, 1);
    // Spacing does not turn into singles as left and right do: 9000 is cut to the largest 12-bit
    // number.
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(limited.entries[0].value), 12), 2047);

    CssNumberDecl indent(kCssPropertyTextIndent, 5, kCssUnitPx);
    Packed single = Pack(kHintTextIndent, {&indent});
    ASSERT_EQ(single.count, 1);
    EXPECT_EQ(single.entries[0].code, kHintTextIndent);
    EXPECT_EQ(static_cast<std::uint32_t>(single.entries[0].value), 0x20000005u);

    CssKeywordDecl inherit(kCssPropertyVerticalAlign, kCssKeywordInherit);
    CssKeywordDecl middle(kCssPropertyVerticalAlign, kCssKeywordMiddle);
    // vertical-align has small codes of its own in the upper half, so inherit is 8 here and not a
    // negative number as in a margin.
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(Pack(kHintLineHeightAlign, {nullptr, &inherit}).entries[0].value) >> 16, 12), 8);
    EXPECT_EQ(SignExtend(static_cast<std::uint32_t>(Pack(kHintLineHeightAlign, {nullptr, &middle}).entries[0].value) >> 16, 12), 6);
}

// Every value of each form's range comes back unchanged through the unpacking
// of layout; values outside make the group wide.
TEST(NumericHintsTest, ValuesRoundTripOverThePackableRange) {
    CssResolution resolution;
    // Six signed bits reach from -32 to 31, but the keyword codes take the lowest numbers, so
    // lengths begin at -27.
    for (int value = -27; value <= 31; ++value) {
        CssNumberDecl margin(kCssPropertyMarginLeft, static_cast<float>(value), kCssUnitPx);
        Packed packed = Pack(kHintMargins, {&margin, nullptr, nullptr, nullptr});
        ASSERT_EQ(packed.count, 1);
        auto bits = static_cast<std::uint32_t>(packed.entries[0].value);
        EXPECT_EQ(ConvertHintLength(static_cast<int>((bits >> 6) & 3), SignExtend(bits, 6), false, false, 12, 0,
                                    true, -100000, 100000, resolution),
                  value);
    }
    for (int value : {-32, 32, 100}) {
        CssNumberDecl margin(kCssPropertyMarginLeft, static_cast<float>(value), kCssUnitPx);
        EXPECT_EQ(Pack(kHintMargins, {&margin, nullptr, nullptr, nullptr}).entries[0].code, kHintMarginsLeftRight);
    }
    // Twelve bits reach down to -2048, but -2043 already stands for a missing value, so -2042 is
    // the lowest length.
    for (int value = -2042; value <= 2047; ++value) {
        CssNumberDecl left(kCssPropertyLeft, static_cast<float>(value), kCssUnitPx);
        Packed packed = Pack(kHintLeftRight, {&left, nullptr});
        ASSERT_EQ(packed.entries[0].code, kHintLeftRight);
        auto bits = static_cast<std::uint32_t>(packed.entries[0].value);
        EXPECT_EQ(SignExtend(bits, 12), value);
    }
    for (float value : {-2043.0f, 2048.0f}) {
        CssNumberDecl left(kCssPropertyLeft, value, kCssUnitPx);
        EXPECT_EQ(Pack(kHintLeftRight, {&left, nullptr}).entries[0].code, kHintLeft);
    }
    for (float value : {12.25f, -0.5f, 3.75f}) {
        CssNumberDecl left(kCssPropertyLeft, value, kCssUnitEm);
        Packed packed = Pack(kHintLeftRight, {&left, nullptr});
        auto bits = static_cast<std::uint32_t>(packed.entries[0].value);
        EXPECT_EQ(packed.entries[0].flags, 0x2);
        // The 100 is the font size that em counts against, so 12.25em, packed as 1225 hundredths,
        // comes back as 1225 pixels.
        EXPECT_EQ(ConvertHintLength(static_cast<int>((bits >> 12) & 0xF), SignExtend(bits, 12), false, true, 100, 0,
                                    true, -100000, 100000, resolution),
                  RoundToNearest(value * 100.0));
    }
}

}  // namespace
}  // namespace velka
