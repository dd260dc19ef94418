/*
 * Checks when assigning a font description or setting its face raises the changed mark. The mark
 * is cleared by hand before a step, so that a 1 afterwards comes from that step.
 */
#include "core/prefs/font_description.h"

#include <gtest/gtest.h>

#include "core/prefs/preference_hooks.h"

namespace velka {
namespace {

TEST(FontDescriptionTest, AssignMarksAChangeOnlyWhenSomethingDiffers) {
    FontDescription font = kDefaultFontDescription;
    font.changed = 0;
    FontDescription same = kDefaultFontDescription;
    same.changed = 0;
    font.Assign(same);
    EXPECT_EQ(font.changed, 0);
    FontDescription bold = kDefaultFontDescription;
    bold.weight = 7;
    // With this mark at 0, the 1 expected in font cannot have been copied from bold.
    bold.changed = 0;
    font.Assign(bold);
    EXPECT_EQ(font.weight, 7);
    EXPECT_EQ(font.changed, 1);
    EXPECT_TRUE(font.IsEqual(bold));
}

TEST(FontDescriptionTest, TheFaceNumberComesFromTheStyleTableAsASigned16BitValue) {
    FontDescription font = kDefaultFontDescription;
    font.changed = 0;
    // Without a style table no face is known.
    font.SetFaceName(u"Arial");
    EXPECT_EQ(font.font_number, -1);
    EXPECT_EQ(font.changed, 1);
    // The answer 70000 does not fit in 16 signed bits; 70000 - 65536 leaves 4464.
    GetPreferenceHooks().find_font_number = [](const char16_t* face) { return face[0] == u'A' ? 70000 : -1; };
    font.changed = 0;
    font.SetFaceName(u"Arial");
    EXPECT_EQ(font.font_number, 70000 - 65536);
    EXPECT_EQ(font.changed, 1);
    font.changed = 0;
    font.SetFaceName(u"Arial");
    EXPECT_EQ(font.changed, 0);
    // The hooks outlive this test, so a lookup left here would reach later ones.
    GetPreferenceHooks().find_font_number = nullptr;
}

}  // namespace
}  // namespace velka
