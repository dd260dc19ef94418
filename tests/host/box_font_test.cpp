// The tests' own "Ahem" font (tools/test_fonts/make_ahem_font.py, listed only
// in the tests' font configuration): the boxes the CSS 2.1 reftests count on.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/device_context.h"
#include "platform/host/font_face.h"
#include "platform/host/framebuffer.h"

namespace {

// At an em of 20 pixels the font's baseline split falls on whole pixels: 16 rows above it and 20 -
// 16 = 4 below, so a row can be fully inked or fully blank.
constexpr int kEm = 20;
constexpr int kAscent = 16;
constexpr int kCellLeft = 3;
constexpr int kCellTop = 2;

// Which rows of the first character's cell are inked: '#' full, '.' blank,
// '?' partly (anti-aliased or not the whole em wide).
std::string InkedRows(host::FontFace& face, const std::u16string& text) {
    // The 60 by 40 surface holds the whole cell, which covers x 3 to 22 and y 2 to 21.
    host::Framebuffer screen(3 * kEm, 2 * kEm);
    host::DeviceContext dc(screen, {0, 0, 3 * kEm, 2 * kEm});
    const std::uint32_t white = host::MakeColorRef(255, 255, 255);
    // Blank pixels are recognised by comparing with this white, so the surface must be filled
    // before the text is drawn.
    dc.FillRect({0, 0, 3 * kEm, 2 * kEm}, white);
    dc.SetBkMode(host::BackgroundMode::kTransparent);
    dc.SelectFont(&face);
    dc.SetTextColor(0);
    dc.TextOut(kCellLeft, kCellTop, text.c_str(), static_cast<int>(text.size()));
    std::string rows;
    for (int y = kCellTop; y < kCellTop + kEm; ++y) {
        int black = 0;
        int clear = 0;
        // Only one em of columns is scanned, so ink from a second character would not be counted.
        for (int x = kCellLeft; x < kCellLeft + kEm; ++x) {
            black += dc.GetPixel(x, y) == 0;
            clear += dc.GetPixel(x, y) == white;
        }
        // A row counts as full only when all 20 pixels are exactly black; 19 black and one grey
        // gives '?', which no expected string contains, so such a row fails the comparison.
        rows += black == kEm ? '#' : clear == kEm ? '.' : '?';
    }
    return rows;
}

TEST(BoxFont, TheTestsSeeAhemWithItsMetrics) {
    std::unique_ptr<host::FontFace> face = host::FontFace::Create({-kEm, host::kWeightNormal, false, u"Ahem"});
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetFamily(), "Ahem");
    EXPECT_EQ(face->Metrics().ascent, kAscent);
    EXPECT_EQ(face->Metrics().descent, kEm - kAscent);
    EXPECT_EQ(face->Metrics().height, kEm);
    // The space and the no-break space advance a full em like the inked characters, so five
    // characters measure 5 * 20 = 100.
    EXPECT_EQ(face->TextWidth(u"X p\u00A0\u00C9", 5, 0), 5 * kEm);
}

TEST(BoxFont, EachCharacterInksItsPartOfTheEmSquare) {
    std::unique_ptr<host::FontFace> face = host::FontFace::Create({-kEm, host::kWeightNormal, false, u"Ahem"});
    ASSERT_TRUE(face);
    const std::string full(kEm, '#');
    // Rows run from top to bottom, so ink above the baseline is 16 '#' followed by 4 '.'.
    const std::string above = std::string(kAscent, '#') + std::string(kEm - kAscent, '.');
    const std::string below = std::string(kAscent, '.') + std::string(kEm - kAscent, '#');
    const std::string blank(kEm, '.');
    struct Case {
        std::u16string text;
        std::string rows;
    };
    const Case cases[] = {
        {u"X", full}, {u"x", full}, {u"0", full}, {u"\u00E9", full}, {u"\u2014", full},
        {u"p", below}, {u"\u00C9", above}, {u" ", blank}, {u"\u00A0", blank},
    };
    for (const Case& c : cases) EXPECT_EQ(InkedRows(*face, c.text), c.rows) << static_cast<int>(c.text[0]);
}

}  // namespace
