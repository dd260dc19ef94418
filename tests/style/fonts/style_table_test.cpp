/*
 * Builds a StyleTable on a platform with four fixed faces and checks what it answers about font
 * numbers, default styles, font sizes, weights and Unicode blocks. The fixture makes a new table
 * for each test, so a test may change face records or default styles without touching the next
 * one. A name leads to a font number, and the number to a face record whose weights and block
 * ranges steer the later choices. Block numbers come from a character table store; two tests
 * install one and then build a second table.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "encodings/tables/char_table_store.h"
#include "fixed_faces_factory.h"
#include "style/fonts/font_switch.h"
#include "style/fonts/style_table.h"

namespace velka {
namespace {

class StyleTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The factory goes in first because the table takes its faces from it: they are the count
        // of 4 expected below.
        GlobalPlatformFactory = &factory_;
        table_.reset(StyleTable::Create());
        ASSERT_TRUE(table_);
        EXPECT_EQ(GlobalStyleTable, table_.get());
        EXPECT_EQ(table_->FontCount(), 4);
        // Generic families point at a face by its name, in any letter case. The family serif gets
        // no face here, which a later test relies on.
        table_->SetGenericFamily(u"sans-serif", u"dejavu sans");
        table_->SetGenericFamily(u"monospace", u"DejaVu Sans Mono");
    }
    void TearDown() override {
        // The table goes while the factory is still installed, the reverse of the order in SetUp.
        table_.reset();
        GlobalPlatformFactory = nullptr;
    }

    // Makes element type 0's default style with a font of that size.
    void SetDefaultSize(int size) {
        // The style of type 0 is the base that size steps count from; until it is set, the table
        // answers sizes with -1.
        FontDescription description = kDefaultFontDescription;
        description.size = size;
        const int spacing[6] = {};
        ASSERT_EQ(table_->SetElementStyle(0, ElementStyle::Create(spacing, 0, 0, &description, -1, 0, 0, 0)), 0);
    }

    FixedFacesFactory factory_;
    std::unique_ptr<StyleTable> table_;
};

TEST_F(StyleTableTest, FontNumbersOfFacesAndFamilies) {
    EXPECT_EQ(table_->FindFontNumber(u"SaNs-SeRiF"), 0) << "a generic family in any case";
    EXPECT_EQ(table_->FindFontNumber(u"dejavu serif"), 1) << "a face name in another case";
    EXPECT_EQ(table_->FindFontNumber(u"serif"), -1) << "a family without a face";
    EXPECT_EQ(table_->FindFontNumber(u"Nowhere"), -1);
    EXPECT_EQ(table_->FindFontNumber(nullptr), -1);
    // The length 7 cuts the text to "Nowhere", which no face has. The answer 5 lies past the faces
    // 0 to 3, so IsValidFontNumber rejects it. Below, 12 cuts the list to "DejaVu Serif", face 1.
    int unknown = table_->FindFamilyFont(u"Nowhere Sans", 7);
    EXPECT_EQ(unknown, 5);
    EXPECT_EQ(table_->IsValidFontNumber(unknown), 0);
    EXPECT_EQ(table_->FindFamilyFont(u"DejaVu Serif, more", 12), 1);
    EXPECT_EQ(table_->IsValidFontNumber(1), 1);
    ASSERT_TRUE(table_->GetFontName(2));
    EXPECT_EQ(std::u16string(table_->GetFontName(2)), u"DejaVu Sans Mono");
    EXPECT_EQ(table_->GetFontName(9), nullptr);
    EXPECT_EQ(GetGenericFamilyIndex(u"Fantasy"), 2);
    // Apart from case the name has to match whole: the space at the end is enough for -1.
    EXPECT_EQ(GetGenericFamilyIndex(u"cursive "), -1);
}

TEST_F(StyleTableTest, DefaultStylesGetAFamilyFont) {
    const int spacing[6] = {0, 0, 0, 0, 18, 18};
    // Both styles are stored without a font description, so the table supplies one, with a face
    // that depends on the element type.
    ASSERT_EQ(table_->SetElementStyle(284, ElementStyle::Create(spacing, 0, 0, nullptr, -1, 0, 0, 0)), 0);
    ASSERT_EQ(table_->SetElementStyle(257, ElementStyle::Create(spacing, 0, 1, nullptr, -1, 0, 0, 0)), 0);
    ElementStyle* pre = table_->GetElementStyle(284);
    ASSERT_TRUE(pre->font.description);
    EXPECT_EQ(pre->font.font_number, 2) << "PRE takes the monospace family";
    EXPECT_EQ(table_->GetElementStyle(257)->font.font_number, 0) << "others sans-serif";
    EXPECT_EQ(table_->GetElementStyle(257)->spacing[4], 18);
    // An empty slot answers the shared blank record.
    EXPECT_EQ(table_->GetElementStyle(300), table_->GetElementStyle(301));
    EXPECT_EQ(table_->GetElementStyle(300)->font.color, -1);
    // Empty extra slots share a record too, so a write through one of them would show in the
    // others.
    EXPECT_EQ(table_->GetExtraStyle(9), table_->GetExtraStyle(3));
    // The default font is that of type 0, which this test leaves unset.
    EXPECT_EQ(table_->GetDefaultFontDescription(), nullptr);
}

TEST_F(StyleTableTest, AbsoluteAndRelativeFontSizes) {
    EXPECT_EQ(table_->GetFontSizeForIndex(nullptr, 3), -1) << "no default font";
    SetDefaultSize(16);
    EXPECT_EQ(table_->GetFontSizeForIndex(nullptr, 0), 10);
    EXPECT_EQ(table_->GetFontSizeForIndex(nullptr, 9), 48);
    EXPECT_EQ(table_->GetFontSizeForIndex(nullptr, 0x105), 24) << "only the low 8 bits count";
    // Index 3 is the 16 pixel step and yields the size of the base itself. A base of 8 halves the
    // steps: index 1 would be 10 / 2 = 5 and is raised to 6.
    FontDescription base = kDefaultFontDescription;
    base.size = 13;
    EXPECT_EQ(table_->GetFontSizeForIndex(&base, 3), 13);
    base.size = 8;
    EXPECT_EQ(table_->GetFontSizeForIndex(&base, 1), 6) << "raised to the minimum font size";

    struct Step {
        int size;
        bool smaller;
        int expected;
    };
    // The size is first matched to a step, then moved by one. 20 becomes 16 x 20 / 16 - 0.8 =
    // 19.2, which belongs to the 24 step, and the next larger is 32. At the ends there is no
    // further step: 48 stays 48, and 9 comes out as the lowest size, 10.
    for (const Step& s : {Step{16, false, 18}, Step{16, true, 13}, Step{9, true, 10}, Step{48, false, 48},
                          Step{20, false, 32}, Step{11, true, 10}})
        EXPECT_EQ(table_->StepFontSize(s.size, s.smaller), s.expected) << s.size << (s.smaller ? " smaller" : " larger");
    SetDefaultSize(20);
    // s = 16 x 20 / 20 - 0.8 = 15 -> index 3; larger 18 -> (18.8 x 20 / 16) = 23.
    EXPECT_EQ(table_->StepFontSize(20, false), 23);
}

TEST_F(StyleTableTest, RelativeWeightsFollowTheWeightsAFaceHas) {
    // Bit n stands for weight n, so this face has 4 and 7. The answer is the nearest set bit in
    // the wanted direction; with none there the weight stays, as for 4 made lighter and 9 made
    // heavier.
    table_->GetFontInfo(1)->weights = 1 << 4 | 1 << 7;
    EXPECT_EQ(table_->GetRelativeWeight(1, 4, true), 7);
    EXPECT_EQ(table_->GetRelativeWeight(1, 4, false), 4);
    EXPECT_EQ(table_->GetRelativeWeight(1, 8, false), 7);
    EXPECT_EQ(table_->GetRelativeWeight(1, 9, true), 9);
    EXPECT_EQ(table_->GetRelativeWeight(42, 4, true), 5) << "no such face: one step";
    EXPECT_EQ(table_->GetRelativeWeight(42, 1, false), 1);
}

TEST_F(StyleTableTest, UnicodeBlocksFromTheTableFile) {
    EXPECT_EQ(table_->GetUnicodeBlock(u'A', nullptr, nullptr), kNoUnicodeBlock) << "no table store: no blocks";
    CharTableStore* store = nullptr;
    ASSERT_EQ(CharTableStore::Create(store, VELKA_BINARY_DIR "/chartables.bin"), 0);
    SetGlobalCharTableStore(store);
    // The new table is made with the store installed. Create runs before reset deletes the old
    // table, so two tables live for a moment.
    table_.reset(StyleTable::Create());
    ASSERT_TRUE(table_);
    int first = -1;
    int last = -1;
    EXPECT_EQ(table_->GetUnicodeBlock(u'A', &first, &last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0x7F);
    EXPECT_EQ(table_->GetUnicodeBlock(u'\u0416', &first, &last), 9) << "Cyrillic";
    EXPECT_EQ(table_->GetUnicodeBlock(u'\u03A9', nullptr, nullptr), 7) << "Greek";
    EXPECT_EQ(table_->GetUnicodeBlock(u'\u4E2D', nullptr, nullptr), 59) << "CJK ideographs";
    // Clears the Cyrillic range that an earlier call left here, so that a write by the next call
    // would show.
    first = last = -1;
    EXPECT_EQ(table_->GetUnicodeBlock(u' ', &first, &last), kNoUnicodeBlock);
    EXPECT_EQ(first, -1) << "spaces leave the range alone";
    // The table goes before the store, and the global pointer is cleared before the delete, so it
    // never points at a deleted store.
    table_.reset();
    SetGlobalCharTableStore(nullptr);
    delete store;
}

TEST_F(StyleTableTest, FacesForABlock) {
    // Cyrillic (9) in the serif face only; the vertical face covers all.
    table_->GetFontInfo(1)->unicode_ranges.set(9);
    table_->GetFontInfo(3)->unicode_ranges.set(9);
    PlatformFontInfo* sans = table_->GetFontInfo(0);
    // Face 3 has the block too, but a vertical face is passed over. When face 1 itself asks, no
    // other face is left.
    EXPECT_EQ(table_->FindFontForBlock(sans, 9, 0, true), table_->GetFontInfo(1));
    EXPECT_EQ(table_->FindFontForBlock(table_->GetFontInfo(1), 9, 0, true), nullptr) << "the face itself";
    EXPECT_EQ(table_->FindFontForBlock(sans, 70, 0, true), nullptr) << "no face covers the block";

    // The user's choice comes first; clearing it removes it.
    table_->GetFontInfo(2)->unicode_ranges.set(9);
    ASSERT_EQ(table_->ChooseFontForBlock(9, 0, u"dejavu sans mono", 0), 0);
    EXPECT_EQ(table_->GetChosenBlockFont(9, 0, 0), table_->GetFontInfo(2));
    EXPECT_EQ(table_->FindFontForBlock(sans, 9, 0, true), table_->GetFontInfo(2));
    // With false as the last argument the user's choice is left out, and the search gives the
    // serif face again.
    EXPECT_EQ(table_->FindFontForBlock(sans, 9, 0, false), table_->GetFontInfo(1));
    // The call answers 0 although the earlier choice stays, so a 0 does not prove that the new
    // face was taken.
    ASSERT_EQ(table_->ChooseFontForBlock(9, 0, u"DejaVu Sans", 0), 0) << "a face without the block";
    EXPECT_EQ(table_->GetChosenBlockFont(9, 0, 0), table_->GetFontInfo(2));
    ASSERT_EQ(table_->ChooseFontForBlock(9, 0, nullptr, 0), 0);
    EXPECT_EQ(table_->GetChosenBlockFont(9, 0, 0), nullptr);
}

// Japanese text moves between the kana and the ideograph blocks: the one
// face that has them all stays in use across them, instead of giving way
// to the preferred face, which has none of them (the characters showed as
// boxes from the second block on).
TEST_F(StyleTableTest, AFaceThatCoversTheNextBlockStaysInUse) {
    CharTableStore* store = nullptr;
    ASSERT_EQ(CharTableStore::Create(store, VELKA_BINARY_DIR "/chartables.bin"), 0);
    SetGlobalCharTableStore(store);
    table_.reset(StyleTable::Create());
    ASSERT_TRUE(table_);
    const int hiragana = table_->GetUnicodeBlock(u'\u3042', nullptr, nullptr);
    const int katakana = table_->GetUnicodeBlock(u'\u30C6', nullptr, nullptr);
    const int ideographs = table_->GetUnicodeBlock(u'\u65E5', nullptr, nullptr);
    ASSERT_NE(hiragana, kNoUnicodeBlock);
    // If both characters lay in one block, the texts would not cross from one block to the other.
    ASSERT_NE(hiragana, ideographs);
    PlatformFontInfo* cjk = table_->GetFontInfo(1);
    for (int block : {hiragana, katakana, ideographs}) cjk->unicode_ranges.set(block);
    for (const char16_t* text : {u"\u3042\u65E5\u30C6", u"\u65E5\u3042\u65E5", u"a\u30C6\u3042"}) {
        // Each text starts afresh on face 0, so no face is carried over from the text before.
        FontSwitchState state;
        state.Init(table_.get(), 0);
        for (const char16_t* c_at = text; *c_at; ++c_at) {
            const char16_t c = *c_at;
            // NeedsFontCheck decides whether a search runs at all; with or without one, the
            // current face has to be face 1 afterwards.
            if (NeedsFontCheck(state, c)) (void)SwitchFontForCharacter(table_.get(), c, state, 0);
            if (c != u'a') {
                EXPECT_EQ(state.current, cjk) << static_cast<int>(c);
            }
        }
    }
    table_.reset();
    SetGlobalCharTableStore(nullptr);
    delete store;
}

}  // namespace
}  // namespace velka
