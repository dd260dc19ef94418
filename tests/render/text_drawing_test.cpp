/*
 * Checks how text is transformed, measured and drawn, from the plain string functions up to
 * finished pixels. Most tests make a device of a fixed size first, then either ask it for widths
 * and font data or hand Paint a sketch, which runs while the window messages are handled and so
 * has finished when Paint returns. The resulting surface is compared with a stored image, with a
 * second painting, or at a single pixel. Font, spacing and zoom are state of the device, so the
 * order of the setter calls matters within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/font.h"
#include "render/device/drawing_device.h"
#include "render/device/text_transform.h"
#include "support/painted_device.h"
#include "tests/host/golden_image.h"

namespace velka {
namespace {

using TextDrawingTest = test::PaintedDeviceTest;

// Anti-aliased glyph edges may differ between FreeType builds.
constexpr int kGlyphEdgeTolerance = 48;

TEST(TextTransformTest, CapitalizeUppercaseLowercase) {
    struct Case {
        std::u16string text;
        int flags;
        std::u16string expected;
    };
    // Whether the first letter is capitalized depends on kTextBeginsWord, since a text may
    // continue a word begun earlier. A no-break space comes out as a plain space even with no
    // flags, and it starts a new word as a plain one does. Where capitalize and lowercase are both
    // set, lowercase wins.
    const Case cases[] = {
        {u"hello world", kTextCapitalize | kTextBeginsWord, u"Hello World"},
        {u"hello world", kTextCapitalize, u"hello World"},
        {u"a\u00A0b", kTextCapitalize | kTextBeginsWord, u"A B"},
        {u"MiXeD", kTextUppercase, u"MIXED"},
        {u"MiXeD", kTextLowercase, u"mixed"},
        {u"two words", kTextCapitalize | kTextLowercase | kTextBeginsWord, u"two words"},
        {u"x\u00A0y", 0, u"x y"},
    };
    for (const Case& c : cases) {
        // The output has exactly the length of the input, and the filler makes a character that
        // was never written show up in the comparison.
        std::u16string out(c.text.size(), u'?');
        TransformText(c.text.data(), out.data(), static_cast<int>(c.text.size()), c.flags);
        EXPECT_TRUE(out == c.expected) << "flags " << c.flags;
    }
    // The count covers the leading characters that can be drawn in one case: two capitals before
    // "cd", then "bc1", where the digit stays with the small letters, and "ab", where the zero
    // character ends the run although the given length is 4.
    EXPECT_EQ(CountCaseRun(u"ABcd", 4), 2);
    EXPECT_EQ(CountCaseRun(u"bc1D", 4), 3);
    EXPECT_EQ(CountCaseRun(u"ab\0c", 4), 2);
}

TEST_F(TextDrawingTest, TransformsAndSmallCaps) {
    MakeDevice(200, 130);
    host::Surface surface = Paint([](DrawingDevice* device) {
        struct Line {
            const char16_t* text;
            int flags;
        };
        const Line lines[] = {
            {u"hello world", 0},
            {u"hello world", kTextCapitalize | kTextBeginsWord},
            {u"hello world", kTextUppercase},
            {u"HeLLo WoRLD", kTextLowercase},
            {u"Small Caps Abc", kTextSmallCaps},
            {u"small caps 123", kTextSmallCaps | kTextCapitalize | kTextBeginsWord},
        };
        // Six lines, 20 pixels apart, start at 4 and so end with one at 104, which leaves room for
        // the 16-pixel font in a view 130 high.
        int y = 4;
        for (const Line& line : lines) {
            device->DrawText(4, y, line.text, static_cast<int>(std::char_traits<char16_t>::length(line.text)),
                             line.flags);
            y += 20;
        }
    });
    EXPECT_TRUE(MatchesGolden(surface, "render", "text_transforms", kGlyphEdgeTolerance));
}

TEST_F(TextDrawingTest, SmallCapsUseAFontOfFourFifthsOnTheSameBaseline) {
    MakeDevice(100, 40);
    FontDescription description = device_->GetFontDescription();
    // Four fifths of 11 is 8.8, which is cut to 8 and not rounded to 9, so both sizes must lead to
    // the same small font.
    for (int size : {10, 11}) {
        description.size = size;
        device_->SetFontDescription(description);
        unsigned full = device_->GetTextWidth(u"A", 1, 0);
        unsigned capitals = device_->GetTextWidth(u"BC", 2, 0);
        description.size = 8;  // 0.8 x 10 and 0.8 x 11 alike
        device_->SetFontDescription(description);
        unsigned small = device_->GetTextWidth(u"BC", 2, 0);
        // The full size has to be selected again before the small caps text is measured, because
        // the device derives the small font from the current one. "Abc" is then a full "A" plus
        // "BC" in size 8.
        description.size = size;
        device_->SetFontDescription(description);
        EXPECT_EQ(device_->GetTextWidth(u"Abc", 3, kTextSmallCaps), full + small) << size;
        // Without this check the sum above would also hold if the small size had no effect on
        // widths at all.
        EXPECT_LT(small, capitals);
        EXPECT_EQ(device_->GetFontDescription().size, size) << "the size is set back";
    }
}

// Drawing a text and then a capital X at its measured width must give the
// same pixels as drawing both in one go: measurement agrees with drawing to
// the pixel. (A capital, so that small caps draw it in the full font.)
TEST_F(TextDrawingTest, MeasuredWidthEqualsTheDrawnAdvance) {
    MakeDevice(400, 30);
    struct Case {
        std::u16string text;
        int size;
        int flags;
        int spacing = 0;  // the letter spacing
    };
    const Case cases[] = {
        {u"Velka", 16, 0},
        {u"The quick brown fox jumps", 12, 0},
        {u"The quick brown fox jumps", 20, 0},
        {u"iiiiiiiiiilllllll", 9, 0},
        {u"WWWMMM@@@", 23, 0},
        {u"Привет, мир", 16, 0},
        {u"Γειά σου", 14, 0},
        {u"mixed case words", 16, kTextUppercase},
        {u"Small Caps", 18, kTextSmallCaps},
        {u"Velka", 16, 0, 3},
        {u"The quick brown fox", 12, kTextUppercase, -1},
        {u"Small Caps", 18, kTextSmallCaps, 2},
    };
    for (const Case& c : cases) {
        FontDescription description = device_->GetFontDescription();
        description.size = c.size;
        int length = static_cast<int>(c.text.size());
        std::u16string with_mark = c.text + u"X";
        std::vector<std::uint32_t> apart;
        std::vector<std::uint32_t> together;
        // The same view is painted twice, first with the X placed by measurement and then with the
        // X as part of the string. An error of one pixel in the width shifts the X and makes the
        // pictures differ.
        for (bool separate : {true, false}) {
            host::Surface surface = Paint([&](DrawingDevice* device) {
                device->SetFontDescription(description);
                // Set for every case, also when it is 0, so that the spacing of an earlier case
                // cannot carry over.
                device->SetExtraSpacing(c.spacing);
                if (separate) {
                    device->DrawText(2, 2, c.text.data(), length, c.flags);
                    int width = static_cast<int>(device->GetTextWidth(c.text.data(), length, c.flags));
                    device->DrawText(2 + width, 2, u"X", 1, 0);
                } else {
                    device->DrawText(2, 2, with_mark.data(), length + 1, c.flags);
                }
            });
            // The surface is an area of the screen, which the second painting draws over, so the
            // pixels are copied out each time.
            std::vector<std::uint32_t>& pixels = separate ? apart : together;
            for (int y = 0; y < surface.height; ++y)
                for (int x = 0; x < surface.width; ++x) pixels.push_back(surface.GetPixel(x, y));
        }
        EXPECT_TRUE(apart == together) << "size " << c.size << " flags " << c.flags << " spacing " << c.spacing;
    }
}

TEST_F(TextDrawingTest, WidthsAndMetricsInDocumentUnitsRoundUp) {
    MakeDevice(100, 40);
    Font* font = device_->GetCurrentFont();
    ASSERT_TRUE(font);
    int pixels = font->StringWidth(u"Velka", 5, 0);
    // Before any zoom is set, one document unit is one screen pixel, so the two widths agree
    // without conversion.
    EXPECT_EQ(device_->GetStringWidth(u"Velka", 5), pixels);
    // The letter spacing follows every character; a negative one narrows
    // the text to nothing at most.
    device_->SetExtraSpacing(2);
    EXPECT_EQ(device_->GetStringWidth(u"Velka", 5), pixels + 5 * 2);
    device_->SetExtraSpacing(-100);
    EXPECT_EQ(device_->GetStringWidth(u"Velka", 5), 0);
    EXPECT_EQ(device_->GetTextWidth(u"Velka", 5, 0), 0u);
    device_->SetExtraSpacing(2);
    device_->SetZoom(150, false);
    Font* zoomed = device_->GetCurrentFont();
    ASSERT_TRUE(zoomed);
    EXPECT_NE(zoomed, font) << "fonts are made per zoom";
    int zoomed_pixels = zoomed->StringWidth(u"Velka", 5, 0);
    // At zoom 150 the spacing of 2 is 3 screen pixels.
    EXPECT_EQ(device_->GetStringWidth(u"Velka", 5), (150 + 100 * (zoomed_pixels + 5 * 3) - 1) / 150);
    device_->SetExtraSpacing(0);
    EXPECT_EQ(device_->GetStringWidth(u"Velka", 5), (150 + 100 * zoomed_pixels - 1) / 150);
    EXPECT_EQ(device_->GetFontHeight(), (150 + 100 * zoomed->GetHeight() - 1) / 150);
    EXPECT_EQ(device_->GetTextWidth(u"", 0, kTextSmallCaps), 0u);

    // A text of 1025 characters takes a heap buffer and measures the same.
    std::u16string longer(1025, u'x');
    EXPECT_EQ(device_->GetTextWidth(longer.data(), 1025, kTextUppercase),
              static_cast<unsigned>(device_->GetStringWidth(std::u16string(1025, u'X').data(), 1025)));
}

TEST_F(TextDrawingTest, SetFontWithTheCurrentNumberChangesNothing) {
    MakeDevice(100, 40);
    // Brings the font up to date first, so that a changed flag seen below comes from the calls
    // under test.
    ASSERT_EQ(device_->UpdateFont(), 0);
    FontDescription description = device_->GetFontDescription();
    int number = device_->GetCurrentFontNumber();
    device_->SetFont(number);
    EXPECT_EQ(device_->GetFontDescription().changed, 0);
    device_->SetFontStyle(2);
    EXPECT_EQ(device_->GetFontDescription().italic, 1);
    EXPECT_EQ(device_->GetFontDescription().changed, 1);
    // Style 7 leaves the italic setting as style 2 had made it.
    device_->SetFontStyle(7);
    EXPECT_EQ(device_->GetFontDescription().italic, 1);
    (void)description;
}

TEST_F(TextDrawingTest, MixedScriptsFallBackPerBlock) {
    MakeDevice(330, 30);
    const std::u16string line = u"Latin Кирилица Ελληνικά 中文字 ٠١٢٣";
    // Liberation Serif shows Latin, Cyrillic and Greek, neither Chinese nor
    // Arabic-Indic digits.
    int serif = FontNumber(u"Liberation Serif");
    struct Run {
        int length;
        int block;  // a block the run's face must show
    };
    std::vector<Run> runs;
    std::vector<int> fonts;
    for (int position = 0; position < static_cast<int>(line.size());) {
        // Passed in as the preferred face and overwritten with the result: -1 when that face can
        // show the run, otherwise the number of the face to use instead. It must therefore start
        // from the serif face again for each run.
        int number = serif;
        int run =
            table_->MeasureFontRun(line.data() + position, static_cast<int>(line.size()) - position, number);
        // A run of length 0 would never move the position on, and the loop would not end.
        ASSERT_GT(run, 0);
        runs.push_back({run, table_->GetUnicodeBlock(line[position], nullptr, nullptr)});
        fonts.push_back(number);
        position += run;
    }
    // One run per word with the space behind it, the face changing at the
    // ideographs and at the digits.
    ASSERT_EQ(runs.size(), 5u);
    const int lengths[] = {6, 9, 9, 4, 4};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(runs[i].length, lengths[i]) << "run " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fonts[i], -1) << "Latin, Cyrillic and Greek in the serif face";
    ASSERT_GE(fonts[3], 0);
    EXPECT_TRUE(table_->GetFontInfo(fonts[3])->unicode_ranges.test(59));
    ASSERT_GE(fonts[4], 0);
    EXPECT_TRUE(table_->GetFontInfo(fonts[4])->unicode_ranges.test(13));

    // Asked for a single character, the table returns the number of the preferred face itself when
    // it fits, not -1 as the run measurement does. For an ideograph both ways must settle on the
    // same face.
    EXPECT_EQ(table_->FontForCharacter(u'\u0416', serif), serif);
    EXPECT_EQ(table_->FontForCharacter(u'\u4E2D', serif), fonts[3]);

    host::Surface surface = Paint([&](DrawingDevice* device) {
        device->SetFont(serif);
        device->DrawStringWithFallbackFonts(4, 6, line.data(), static_cast<int>(line.size()));
        EXPECT_EQ(device->GetCurrentFontNumber(), serif) << "the starting face is selected again";
    });
    EXPECT_TRUE(MatchesGolden(surface, "render", "mixed_scripts", kGlyphEdgeTolerance));
}

TEST_F(TextDrawingTest, FramedTextIsClippedToItsBox) {
    MakeDevice(120, 40);
    host::Surface surface = Paint([](DrawingDevice* device) {
        device->SetBackgroundColor(0xC0C0C0);
        device->DrawFramedText(10, 8, 70, 22, u"A framed label that is too long", 31);
        // The box starts at x = 90, so the pixel checked below lies in its only column; it keeps
        // the white of the page instead of the grey set here.
        device->DrawFramedText(90, 8, 1, 22, u"nothing", 7);
    });
    EXPECT_TRUE(MatchesGolden(surface, "render", "framed_text", kGlyphEdgeTolerance));
    EXPECT_EQ(surface.GetPixel(90, 10), 0xFFFFFFu) << "a box of width 1 draws nothing";
}

}  // namespace
}  // namespace velka
