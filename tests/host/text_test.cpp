#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "golden_image.h"
#include "platform/host/device_context.h"
#include "platform/host/font_face.h"
#include "platform/host/framebuffer.h"
#include "platform/host/utf16.h"

namespace {

// Anti-aliased edges may differ a little between FreeType builds.
constexpr int kTextTolerance = 64;

std::unique_ptr<host::FontFace> MakeFont(const char16_t* name, int height, int weight = host::kWeightNormal,
                                         bool italic = false) {
    return host::FontFace::Create({height, weight, italic, name});
}

TEST(Text, TheDevicesFaceNamesResolveToInstalledFamiliesOfTheirKind) {
    struct Case {
        const char16_t* name;
        const char* family;
    };
    const Case cases[] = {
        {u"Nina", "DejaVu Sans"},
        {u"Verdana", "DejaVu Sans"},
        {u"Times New Roman", "Liberation Serif"},
        {u"Courier", "Liberation Mono"},
        {u"Arial", "Liberation Sans"},
        {u"Terminal", "DejaVu Sans Mono"},
        {u"DejaVu Serif", "DejaVu Serif"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<host::FontFace> font = MakeFont(c.name, -12);
        ASSERT_TRUE(font);
        // Where the face itself is installed fontconfig takes it instead.
        if (font->GetFamily() != host::ToUtf8(c.name)) {
            EXPECT_EQ(font->GetFamily(), c.family);
        }
    }
    std::unique_ptr<host::FontFace> bold = MakeFont(u"DejaVu Sans", -12, host::kWeightBold);
    ASSERT_TRUE(bold);
    EXPECT_NE(bold->File().find("Bold"), std::string::npos);
}

TEST(Text, MetricsAndExtentsOfTwoFacesAtTwoSizes) {
    struct Case {
        const char16_t* name;
        int height;
        int ascent;
        int descent;
        int internal_leading;
        int width;  // of "Velka 123"
    };
    const Case cases[] = {
        {u"DejaVu Sans", -12, 12, 3, 3, 60},
        {u"DejaVu Sans", -20, 19, 5, 4, 101},
        {u"Liberation Serif", -12, 11, 3, 2, 49},
        {u"Liberation Serif", -20, 18, 5, 3, 83},
    };
    for (const Case& c : cases) {
        std::unique_ptr<host::FontFace> font = MakeFont(c.name, c.height);
        ASSERT_TRUE(font);
        const host::TextMetrics& metrics = font->Metrics();
        SCOPED_TRACE(testing::Message() << font->GetFamily() << " " << c.height);
        EXPECT_EQ(metrics.ascent, c.ascent);
        EXPECT_EQ(metrics.descent, c.descent);
        EXPECT_EQ(metrics.height, c.ascent + c.descent);
        EXPECT_EQ(metrics.internal_leading, metrics.height + c.height);
        EXPECT_EQ(font->TextWidth(u"Velka 123", 9, 0), c.width);
        // Widths add up: no kerning between "V" and "e".
        EXPECT_EQ(font->TextWidth(u"Ve", 2, 0), font->TextWidth(u"V", 1, 0) + font->TextWidth(u"e", 1, 0));
    }
    // A positive height is the cell height.
    std::unique_ptr<host::FontFace> cell = MakeFont(u"DejaVu Sans", 20);
    EXPECT_LE(cell->Metrics().height, 20);
    EXPECT_GE(cell->Metrics().height, 19);
}

TEST(Text, GlyphsAreBlendedOntoTheTargetFromTheCellsTopLeft) {
    host::Framebuffer screen(120, 56);
    host::DeviceContext dc(screen, {0, 0, 120, 56});
    dc.FillRect({0, 28, 120, 56}, host::MakeColorRef(0, 0, 128));
    std::unique_ptr<host::FontFace> sans = MakeFont(u"DejaVu Sans", -12);
    std::unique_ptr<host::FontFace> serif = MakeFont(u"Liberation Serif", -20);
    dc.SetBkMode(host::BackgroundMode::kTransparent);
    dc.SelectFont(sans.get());
    dc.SetTextColor(0);
    dc.TextOut(2, 1, u"Velka 123", 9);
    dc.SetTextColor(host::MakeColorRef(200, 0, 0));
    dc.SelectFont(serif.get());
    dc.TextOut(2, 10, u"Gé fjå", 6);
    dc.SetTextColor(host::MakeColorRef(255, 255, 255));
    dc.TextOut(4, 31, u"Night", 5);
    // Opaque: the cell is filled with the background colour first.
    dc.SetBkMode(host::BackgroundMode::kOpaque);
    dc.SetBkColor(host::MakeColorRef(255, 220, 0));
    dc.SetTextColor(0);
    dc.SelectFont(sans.get());
    dc.TextOut(64, 34, u"opaque", 6);
    EXPECT_EQ(dc.GetPixel(64, 34), host::MakeColorRef(255, 220, 0));
    // Clipped text stops at the clip.
    dc.IntersectClipRect({60, 12, 90, 26});
    dc.SetBkMode(host::BackgroundMode::kTransparent);
    dc.TextOut(56, 12, u"clipped", 7);
    EXPECT_TRUE(MatchesGolden(screen.GetSurface(), "host", "text", kTextTolerance));
}

TEST(Text, TheCharacterExtraSpacesEveryCharacterMeasuredAndDrawn) {
    std::unique_ptr<host::FontFace> sans = MakeFont(u"DejaVu Sans", -12);
    ASSERT_TRUE(sans);
    int plain = sans->TextWidth(u"Velka 123", 9, 0);
    EXPECT_EQ(sans->TextWidth(u"Velka 123", 9, 3), plain + 9 * 3);
    EXPECT_EQ(sans->TextWidth(u"Velka 123", 9, -1), plain - 9);
    // The rightmost ink of "il" moves by one extra: the spacing after the
    // "i"; an extra after the last character leaves no ink.
    auto last_ink_column = [&](int extra) {
        host::Framebuffer screen(80, 20);
        host::DeviceContext dc(screen, {0, 0, 80, 20});
        dc.FillRect({0, 0, 80, 20}, host::MakeColorRef(255, 255, 255));
        dc.SetBkMode(host::BackgroundMode::kTransparent);
        dc.SelectFont(sans.get());
        EXPECT_EQ(dc.SetTextCharacterExtra(extra), 0);
        EXPECT_EQ(dc.GetTextExtent(u"il", 2).x, sans->TextWidth(u"il", 2, 0) + 2 * extra);
        dc.TextOut(2, 2, u"il", 2);
        int last = -1;
        for (int x = 0; x < 80; ++x)
            for (int y = 0; y < 20; ++y)
                if (dc.GetPixel(x, y) != host::MakeColorRef(255, 255, 255)) last = x;
        return last;
    };
    int unspaced = last_ink_column(0);
    ASSERT_GT(unspaced, 2);
    EXPECT_EQ(last_ink_column(5), unspaced + 5);
}

}  // namespace

namespace {

// Draws the text black on white in the face and answers the pixels.
std::vector<std::uint32_t> Ink(host::FontFace& face, const std::u16string& text) {
    host::Framebuffer screen(40, 30);
    host::DeviceContext dc(screen, {0, 0, 40, 30});
    dc.FillRect({0, 0, 40, 30}, host::MakeColorRef(255, 255, 255));
    dc.SetBkMode(host::BackgroundMode::kTransparent);
    dc.SelectFont(&face);
    dc.SetTextColor(0);
    dc.TextOut(2, 2, text.c_str(), static_cast<int>(text.size()));
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) pixels.push_back(dc.GetPixel(x, y));
    return pixels;
}

TEST(Text, ACharacterTheFaceLacksIsDrawnFromAnInstalledFaceThatHasIt) {
    // Liberation Serif has no emoji, no playing cards and no double-struck
    // letters beyond the first plane; DejaVu Sans has all three, at the same
    // em size they must look the same in both, never as the missing box.
    std::unique_ptr<host::FontFace> serif = MakeFont(u"Liberation Serif", -16);
    std::unique_ptr<host::FontFace> sans = MakeFont(u"DejaVu Sans", -16);
    ASSERT_TRUE(serif && sans);
    std::unique_ptr<host::FontFace> serif_again = MakeFont(u"Liberation Serif", -16);
    ASSERT_TRUE(serif_again);
    for (const std::u16string text : {u"\U0001F600", u"\U0001F0A1", u"\U0001D538"}) {
        SCOPED_TRACE(host::ToUtf8(text));
        EXPECT_EQ(serif->TextWidth(text.c_str(), static_cast<int>(text.size()), 0),
                  sans->TextWidth(text.c_str(), static_cast<int>(text.size()), 0));
        EXPECT_EQ(Ink(*serif, text), Ink(*sans, text));
    }
    // An ideograph of the second plane comes from the face of the CJK
    // extensions, the same in both; characters no installed face has (private
    // characters of the fifteenth plane) keep the face's own missing glyph.
    EXPECT_EQ(Ink(*serif, u"\U00020000"), Ink(*sans, u"\U00020000"));
    EXPECT_NE(Ink(*sans, u"\U00020000"), Ink(*sans, u"\U000F0001"));
    EXPECT_EQ(Ink(*sans, u"\U000F0002"), Ink(*sans, u"\U000F0001"));
    EXPECT_NE(Ink(*sans, u"\U000F0001"), Ink(*sans, u" "));
    EXPECT_EQ(Ink(*serif, u"\U000F0002"), Ink(*serif_again, u"\U000F0001"));
}

// The ranges a family shows, read from one list of the installed faces, are
// those of the face a match for the family's name finds (device faces go
// by their stand-ins); a name nothing has gets the substituted face's. The
// code pages a family signs agree with its letters, and a Chinese face
// signs Simplified Chinese.
TEST(Text, EachFamilyShowsTheRangesOfTheFaceItsNameMatches) {
    auto matched_ranges = [](const std::string& name, std::uint32_t ranges[4]) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        ASSERT_NE(match, nullptr);
        FcCharSet* characters = nullptr;
        ASSERT_EQ(FcPatternGetCharSet(match, FC_CHARSET, 0, &characters), FcResultMatch);
        // A few characters of the ranges the pages here mix in.
        const struct {
            int bit;
            char32_t character;
        } samples[] = {{0, U'A'}, {7, U'\u03A9'}, {9, U'\u0416'}, {13, U'\u0627'}, {49, U'\u3042'}, {59, U'\u4E2D'}};
        for (const auto& sample : samples)
            if (FcCharSetHasChar(characters, sample.character)) ranges[sample.bit / 32] |= 1u << (sample.bit % 32);
        FcPatternDestroy(match);
    };
    constexpr std::uint32_t kSampledBits[4] = {1u << 0 | 1u << 7 | 1u << 9 | 1u << 13, 1u << 17 | 1u << 27, 0, 0};
    std::vector<host::FontFamily> families = host::ListFontFamilies();
    families.push_back({u"No Such Face Anywhere", 0});
    ASSERT_GT(families.size(), 3u);
    bool some_cjk = false;
    for (const host::FontFamily& family : families) {
        SCOPED_TRACE(host::ToUtf8(family.name));
        std::uint32_t listed[4] = {};
        std::uint32_t code_pages[2] = {};
        ASSERT_TRUE(host::GetFamilyCoverage(family.name, listed, code_pages));
        // A face that shows the text of a code page has its letters.
        EXPECT_TRUE(!(code_pages[0] & 1u << 0) || (listed[0] & 1u << 1)) << "Latin 1 without its letters";
        EXPECT_TRUE(!(code_pages[0] & 1u << 2) || (listed[0] & 1u << 9)) << "Cyrillic without its letters";
        EXPECT_TRUE(!(code_pages[0] & 1u << 17) || (listed[1] & 1u << 17)) << "Japanese without kana";
        std::uint32_t matched[4] = {};
        std::unique_ptr<host::FontFace> face = host::FontFace::Create({-12, host::kWeightNormal, false, family.name.c_str()});
        ASSERT_TRUE(face);
        matched_ranges(face->GetFamily(), matched);
        for (int word = 0; word < 4; ++word) EXPECT_EQ(listed[word] & kSampledBits[word], matched[word]) << word;
        some_cjk = some_cjk || ((listed[1] >> 27 & 1) && (code_pages[0] >> 18 & 1));
    }
    EXPECT_TRUE(some_cjk);
}

}  // namespace
