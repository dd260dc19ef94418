/*
 * Checks reads of an element's style that work from its hints, with no cascade chain or layout box
 * built, and the test for replaced element types.
 */
#include <gtest/gtest.h>

#include "cascade_fixture.h"
#include "doctree/names/element_types.h"
#include "style/cascade/hint_small_codes.h"
#include "style/cascade/style_hint_builder.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/element_style_reads.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

using ElementStyleReadsTest = CascadeFixture;

TEST_F(ElementStyleReadsTest, HintsAnswerWithoutComputingProperties) {
    MarkupElement* plain = Make(kTagDiv);
    EXPECT_EQ(GetStyledTextAlign(plain), 5) << "no hints";
    EXPECT_EQ(FindHintEntry(plain, kHintBox), nullptr);
    EXPECT_EQ(HasBackgroundHint(plain), 0);
    EXPECT_EQ(HasStyledBackground(plain), 0);

    MarkupElement* centred = Make(kTagDiv);
    Restyle(centred, u"text-align: center; background-color: red");
    // The answer is the small code for the keyword, not the keyword itself; an element without
    // hints gives 5.
    EXPECT_EQ(GetStyledTextAlign(centred), kTextAlignCodes.Encode(kCssKeywordCenter));
    EXPECT_EQ(HasBackgroundHint(centred), 1);
    EXPECT_EQ(HasStyledBackground(centred), 0) << "a plain colour is for the widget to draw";

    MarkupElement* clear = Make(kTagInput);
    Restyle(clear, u"background-color: transparent");
    // Transparent counts as a styled background although a plain colour does not, so
    // HasBackgroundHint and HasStyledBackground are not interchangeable.
    EXPECT_EQ(HasStyledBackground(clear), 1);
}

TEST(ReplacedTypesTest, TheReplacedElementTypes) {
    for (int type : {kTagImg, kTagInput, kTagEmbed, kTagApplet, kTagSelect, kTagKeygen, kTagTextarea})
        EXPECT_EQ(IsReplacedElementType(type), 1) << type;
    for (int type : {kTagDiv, kTagObject, kTagButton, kTagSpan}) EXPECT_EQ(IsReplacedElementType(type), 0) << type;
}

}  // namespace
}  // namespace velka
