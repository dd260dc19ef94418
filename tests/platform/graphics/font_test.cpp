/*
 * Tests fonts, their metrics and the manager that turns a list of font families into a numbered
 * face list. Some tests hand the manager a made-up list, so that names, pitches and order are
 * fixed; others take the manager from the platform factory and look at the fonts installed on the
 * machine, which therefore have to be there. Face details follow from the family's name, pitch
 * bits and signature, and are read through an entry that the caller owns and reuses.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "graphics_fixture.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_manager.h"
#include "platform/graphics/painter.h"
#include "platform/graphics/platform_font_info.h"
#include "platform/host/utf16.h"
#include "platform/host_platform_factory.h"

namespace velka {
namespace {

using FontTest = GraphicsTest;

// The families get the same pitch bits, so tests built on this list depend on names and order.
std::vector<host::FontFamily> Families(std::initializer_list<const char16_t*> names) {
    std::vector<host::FontFamily> families;
    for (const char16_t* name : names) families.push_back({name, host::kVariablePitch | host::kFamilySwiss});
    return families;
}

TEST_F(FontTest, MetricsAndWidthsOfTwoFacesAtTwoSizes) {
    struct Case {
        const char16_t* face;
        int height;
        int ascent;
        int descent;
        int width;  // of "Velka 123"
    };
    const Case cases[] = {
        {u"DejaVu Sans", 12, 12, 3, 60},
        {u"DejaVu Sans", 20, 19, 5, 101},
        {u"Liberation Serif", 12, 11, 3, 49},
        {u"Liberation Serif", 20, 18, 5, 83},
    };
    MakeCanvas(8, 8);
    Painter painter(context_.get());
    for (const Case& c : cases) {
        Font font(c.face, c.height, 4, false, 6);
        ASSERT_EQ(font.GetInitStatus(), 0);
        EXPECT_EQ(font.GetAscent(), c.ascent);
        EXPECT_EQ(font.GetDescent(), c.descent);
        EXPECT_EQ(font.GetHeight(), c.ascent + c.descent);
        // The requested height leaves out the internal leading: DejaVu Sans at 12 has 12 + 3 = 15
        // rows, of which 3 are leading.
        EXPECT_EQ(font.GetHeight() - font.GetInternalLeading(), c.height);  // a character height
        EXPECT_GT(font.GetAverageCharWidth(), 0);
        EXPECT_EQ(font.GetOverhang(), 0);
        EXPECT_EQ(font.StringWidth(u"Velka 123", 9, 0), c.width);
        EXPECT_EQ(font.StringWidthOnPainter(u"Velka 123", 9, &painter, 0), c.width);
        EXPECT_EQ(font.StringWidth(u"", 0, 0), 0);
    }
}

TEST_F(FontTest, TheManagerRaisesSmallFontsToTheMinimumAndNamesNinaForNoFace) {
    FontManager manager(Families({u"Nina"}));
    std::unique_ptr<Font> small(manager.CreateFont(u"DejaVu Sans", 4, 4, false));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->GetHeight() - small->GetInternalLeading(), 6);  // "Minimum Font Size" is 6
    std::unique_ptr<Font> unnamed(manager.CreateFont(nullptr, 12, 7, true));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->GetFace()->GetRequest().face_name, u"Nina");
    // The weight is given in hundreds, so 7 becomes 700 in the request.
    EXPECT_EQ(unnamed->GetFace()->GetRequest().weight, 700);
    EXPECT_TRUE(unnamed->GetFace()->GetRequest().italic);
    EXPECT_EQ(unnamed->GetWeightHundreds(), 7);
}

TEST_F(FontTest, EnumerationSkipsRepeatedNamesAndZlcd) {
    FontManager manager(Families({u"Arial", u"Arial", u"zlcd", u"Courier", u"Arial"}));
    // A name is skipped when it repeats the one before it: Arial, Arial, zlcd, Courier, Arial
    // leaves Arial, Courier, Arial. The later Arial counts again, so the total is 3 and Courier
    // has index 1.
    ASSERT_EQ(manager.GetFaceCount(), 3);
    PlatformFontInfo entry;
    ASSERT_EQ(manager.GetFaceInfo(1, entry), 0);
    EXPECT_EQ(entry.face_name.CompareText(u"Courier"), 0);
    EXPECT_EQ(entry.face_index, 1);
    entry.face_index = 77;
    EXPECT_EQ(manager.GetFaceInfo(3, entry), -1);
    EXPECT_EQ(entry.face_index, 77);  // untouched
}

TEST_F(FontTest, FaceInfoDescribesPitchFamilyRangesAndChineseRanks) {
    // The families exercise different rules: the pitch bits set fixed pitch and family kind, a
    // leading @ marks a vertical face, and certain names carry the ranks.
    std::vector<host::FontFamily> families = {
        {u"MingLiU", host::kVariablePitch | host::kFamilyRoman},
        {u"@Mono", host::kFixedPitch | host::kFamilyModern},
        {u"SimSun", host::kVariablePitch | host::kFamilySwiss},
        {u"ＭＳ ゴシック", host::kFixedPitch},
    };
    FontManager manager(families);
    PlatformFontInfo entry;
    ASSERT_EQ(manager.GetFaceInfo(0, entry), 0);
    EXPECT_EQ(entry.simplified_chinese_rank, 1);
    EXPECT_EQ(entry.traditional_chinese_rank, 4);
    EXPECT_EQ(entry.family_kind, 1);
    EXPECT_EQ(entry.fixed_pitch, 0);
    // An all-zero signature covers Basic Latin and Latin-1 Supplement.
    EXPECT_TRUE(entry.unicode_ranges.test(0));
    EXPECT_TRUE(entry.unicode_ranges.test(1));
    EXPECT_EQ(entry.unicode_ranges.count(), 2u);
    EXPECT_EQ(entry.owner_words[0], 1);
    EXPECT_EQ(entry.owner_words[2], 1);
    EXPECT_EQ(entry.owner_flag, 1);

    // Cleared between faces so that a value left by the previous one cannot satisfy a check.
    entry.Clear();
    ASSERT_EQ(manager.GetFaceInfo(1, entry), 0);
    EXPECT_EQ(entry.fixed_pitch, 1);
    EXPECT_EQ(entry.vertical, 1);
    EXPECT_EQ(entry.family_kind, 0);

    // A signature with the Japanese code page adds the East Asian ranges.
    FontSignature* signature = manager.GetSignature(2);
    ASSERT_TRUE(signature);
    // Bit 17 stands for Japanese and bit 0 for Latin 1. The signature is changed in place, and the
    // next GetFaceInfo has to take the change into account.
    signature->code_pages[0] = 1u << 17 | 1u << 0;
    entry.Clear();
    ASSERT_EQ(manager.GetFaceInfo(2, entry), 0);
    EXPECT_EQ(entry.japanese, 1);
    EXPECT_EQ(entry.simplified_chinese_rank, 4);
    for (int bit : {31, 33, 38, 45, 48, 68}) EXPECT_TRUE(entry.unicode_ranges.test(bit)) << bit;
    // The code page bits alone end the Latin default that an all-zero signature gets.
    EXPECT_FALSE(entry.unicode_ranges.test(0));  // the signature is not empty

    entry.Clear();
    ASSERT_EQ(manager.GetFaceInfo(3, entry), 0);
    EXPECT_EQ(entry.japanese_rank, 4);
}

TEST_F(FontTest, GenericFamiliesNameTheDevicesFaces) {
    // With an empty family list the answers come from a fixed mapping, so a named face need not be
    // in the manager's list.
    FontManager manager(Families({}));
    EXPECT_EQ(std::u16string(manager.GetGenericFamilyFace(kGenericSerif)), u"Times New Roman");
    EXPECT_EQ(std::u16string(manager.GetGenericFamilyFace(kGenericSansSerif)), u"Verdana");
    EXPECT_EQ(std::u16string(manager.GetGenericFamilyFace(kGenericCursive)), u"Times New Roman");
    EXPECT_EQ(std::u16string(manager.GetGenericFamilyFace(kGenericFantasy)), u"Terminal");
    EXPECT_EQ(std::u16string(manager.GetGenericFamilyFace(kGenericMonospace)), u"Courier");
    // A number outside the generic families gives null, which a caller has to expect.
    EXPECT_EQ(manager.GetGenericFamilyFace(5), nullptr);
    EXPECT_EQ(manager.GetGenericFamilyFace(-1), nullptr);
}

TEST_F(FontTest, TheInstalledFamiliesIncludeTheDevicesFacesOnce) {
    HostPlatformFactory factory;
    FontManager* made = nullptr;
    ASSERT_EQ(factory.CreateFontManager(made), 0);
    std::unique_ptr<FontManager> manager(made);
    // The names are gathered first so that a face listed twice gives a count of 2 instead of being
    // hidden by a search.
    std::vector<std::u16string> names;
    PlatformFontInfo entry;
    for (int i = 0; i < manager->GetFaceCount(); ++i) {
        ASSERT_EQ(manager->GetFaceInfo(i, entry), 0);
        names.emplace_back(entry.face_name.Text());
    }
    for (const char16_t* face : {u"Nina", u"Verdana", u"Times New Roman", u"Courier", u"DejaVu Sans",
                                 u"Liberation Serif"})
        EXPECT_EQ(std::count(names.begin(), names.end(), face), 1) << host::ToUtf8(face);
}

// The face list orders the faces as the system prefers them, so that a face
// installed for the rarest ideographs (HanaMinA, beside HanaMinB for the
// later extensions) does not take the common ones from the face the system
// chose for them: the first face that shows Han ideographs, the one the
// style table falls back to, is the system's.
TEST_F(FontTest, TheSystemsHanFaceComesBeforeAFaceOfEveryExtension) {
    // Unicode range bit 59 of a font signature covers the CJK Unified Ideographs.
    constexpr int kRangeHan = 59;
    HostPlatformFactory factory;
    FontManager* made = nullptr;
    ASSERT_EQ(factory.CreateFontManager(made), 0);
    std::unique_ptr<FontManager> manager(made);
    std::vector<std::u16string> han_faces;
    PlatformFontInfo entry;
    for (int i = 0; i < manager->GetFaceCount(); ++i) {
        ASSERT_EQ(manager->GetFaceInfo(i, entry), 0);
        if (entry.unicode_ranges.test(kRangeHan)) han_faces.emplace_back(entry.face_name.Text());
    }
    // Without HanaMinA there would be no rival face and the check below would prove nothing; this
    // also ensures the list is not empty before front() is called.
    ASSERT_NE(std::find(han_faces.begin(), han_faces.end(), u"HanaMinA"), han_faces.end())
        << "the test fonts lack fonts-hanazono";
    EXPECT_EQ(han_faces.front(), u"WenQuanYi Micro Hei");
}

}  // namespace
}  // namespace velka
