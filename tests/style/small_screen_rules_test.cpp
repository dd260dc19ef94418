/*
 * Checks how computed properties change with the document's layout mode: 0 is normal layout, 1 to
 * 3 are the small-screen modes tried here. Compute sets the mode in the hooks, makes and restyles
 * a new element, and computes its record against body_props_, a parent record that SetUp fills by
 * hand. The mode reaches the computation through the tree, which is given the hooks in SetUp.
 * Later tests add the narrow-fit fraction from facts_ and the colours that the background
 * shorthand yields.
 */
#include <gtest/gtest.h>

#include <string>

#include "cascade_fixture.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_hooks.h"
#include "platform/graphics/color_value.h"
#include "style/cascade/cascaded_props.h"
#include "style/computed/compute_element_properties.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A document shown in a layout mode.
class ModeHooks : public DocumentHooks {
public:
    void RecomputeLayoutMode() override {}
    void PostDeferredReflow() override {}
    void ClearCachedLayout() override {}
    bool HasFrames() override { return false; }
    void PostFramesetReflow() override {}
    // The one answer that tests vary; the others are fixed and the actions do nothing.
    int LayoutMode() override { return mode; }
    int WindowDocumentKind() override { return 6; }
    int LoadInlineResource(const UrlHandle&, int) override { return -1; }
    ContentReader* GetContentReader() override { return nullptr; }
    WindowPort* GetWindow() override { return nullptr; }
    void RequestRestart() override {}
    bool IsRestartRequested() const override { return false; }
    void UpdateTitle() override {}
    int mode = 0;
};

// The default rendering-mode sets: RM1 flattens author layout (author
// level 0), shades blocks, allows no floats and no background images; RM2
// flattens (level 1) but allows floats; RM3 and RM4 keep author layout.
class SmallScreenRulesTest : public CascadeFixture {
protected:
    void SetUp() override {
        CascadeFixture::SetUp();
        tree_.SetDocument(&hooks_);
        body_ = Make(kTagBody);
        Restyle(body_, u"");
        // This record is not computed from body_: it holds what Reset leaves plus a width of 300,
        // so the expected widths below start from 300.
        body_props_.Reset(nullptr, nullptr);
        body_props_.containing_width = 300;
        body_props_.available_width = 300;
    }

    // The computed properties of an element of the type below the BODY
    // with the style, in a layout mode.
    CascadedProps Compute(int mode, int type, const std::u16string& style, MarkupElement* parent = nullptr) {
        // The mode must be set before the computation, which asks the hooks for it. The parent
        // argument changes the place in the tree; the parent record is body_props_ either way.
        hooks_.mode = mode;
        MarkupElement* element = Make(type, parent ? parent : body_);
        Restyle(element, style);
        CascadedProps record;
        ComputeElementProperties(element, record, &body_props_, &tree_, facts_, nullptr);
        return record;
    }

    ModeHooks hooks_;
    MarkupElement* body_ = nullptr;
    CascadedProps body_props_;
};

TEST_F(SmallScreenRulesTest, FlattenedModesReplaceAuthorLayoutWithBuiltInLooks) {
    const std::u16string boxed = u"margin: 20px; padding: 5px; border: 3px solid; position: relative";
    // RM2 drops the author's 20px margins, padding, border and position; 3 above and 1 below are
    // the built-in margins of a P.
    CascadedProps p = Compute(2, kTagP, boxed);
    EXPECT_EQ(p.margin_top, 3);
    EXPECT_EQ(p.margin_left, 0);
    EXPECT_EQ(p.margin_bottom, 1);
    EXPECT_EQ(p.padding_left, 0);
    EXPECT_EQ(p.border.left.width, 0);
    EXPECT_EQ(p.position, kCssKeywordStatic);
    EXPECT_EQ(p.clear, kCssKeywordBoth);

    CascadedProps kept = Compute(3, kTagP, boxed);
    EXPECT_EQ(kept.margin_top, 20) << "RM3 keeps author layout";
    EXPECT_EQ(kept.padding_left, 5);
    EXPECT_EQ(kept.position, kCssKeywordRelative);
    CascadedProps normal = Compute(0, kTagP, boxed);
    EXPECT_EQ(normal.margin_top, 20) << "normal layout has no small-screen rules";
    EXPECT_EQ(normal.border.left.width, 3);

    CascadedProps h2 = Compute(2, kTagH2, u"");
    EXPECT_EQ(h2.margin_top, 6);
    EXPECT_EQ(h2.font_weight, 7);
    CascadedProps em = Compute(2, kTagEm, u"font-style: normal");
    EXPECT_EQ(em.font_style, 2);
    CascadedProps input = Compute(2, kTagInput, u"border: 4px solid");
    EXPECT_EQ(input.border.left.style, kControlBorderStyle) << "controls keep a border of their own";
    EXPECT_EQ(input.max_width, 294) << "98 % of the containing width";
    EXPECT_EQ(Compute(2, kTagObject, u"").display, kCssKeywordNone);
    // The indent is compared with the quote's own font size rather than a number, since it follows
    // the text size.
    CascadedProps quote = Compute(2, kTagBlockquote, u"");
    EXPECT_EQ(quote.margin_left, quote.font_size);
    EXPECT_EQ(quote.margin_top, 2);
}

TEST_F(SmallScreenRulesTest, FloatsAndShadesFollowTheModeSettings) {
    CascadedProps floated = Compute(2, kTagDiv, u"float: left");
    EXPECT_EQ(floated.float_side, kCssKeywordLeft);
    EXPECT_EQ(floated.padding_left, 3) << "a float gets a little room";
    EXPECT_EQ(Compute(1, kTagDiv, u"float: left").float_side, kCssKeywordNone) << "RM1 allows no floats";

    CascadedProps heading = Compute(1, kTagH1, u"");
    // Greys have three equal bytes, so these values read the same whichever end red is stored at.
    EXPECT_EQ(heading.background.color, 0xEEEEEE);
    EXPECT_EQ(heading.margin_top, 2);
    EXPECT_EQ(heading.padding_top, 2);
    // The outer DIV has to be in the tree because the darker shade depends on the element's
    // ancestors; the parent record is the same as for an unnested DIV.
    MarkupElement* outer = Make(kTagDiv, body_);
    Restyle(outer, u"");
    EXPECT_EQ(Compute(1, kTagDiv, u"", outer).background.color, 0xDDDDDD) << "a DIV inside a DIV is darker";
    EXPECT_NE(Compute(2, kTagH1, u"").background.color, 0xEEEEEE) << "RM2 shades nothing";
}

TEST_F(SmallScreenRulesTest, ImagesTablesAndPreformattedTextFitTheScreen) {
    CascadedProps image = Compute(1, kTagImg, u"");
    EXPECT_EQ(image.display, kCssKeywordBlock);
    EXPECT_TRUE(image.specified_flags & kSpecifiedMarginLeftAuto);
    EXPECT_TRUE(image.specified_flags & kSpecifiedMarginRightAuto);
    EXPECT_EQ(image.margin_top, 2);
    EXPECT_NE(Compute(2, kTagImg, u"").display, kCssKeywordBlock) << "only RM1 puts images on lines of their own";

    CascadedProps table = Compute(2, kTagTable, u"border-spacing: 9px");
    EXPECT_TRUE(table.specified_flags & kSpecifiedMarginLeftAuto) << "RM2 centres tables";
    // The author's 9px spacing gives way to 2, and the 50px height below gives way to auto.
    EXPECT_EQ(table.border_spacing_x, 2);
    EXPECT_EQ(Compute(2, kTagDiv, u"height: 50px").height, CascadedProps::kAuto32);

    EXPECT_EQ(Compute(1, kTagPre, u"").white_space, kCssKeywordPreWrap);
    // RM3 keeps author margins and positions but not nowrap, which would hold a line at its full
    // length.
    EXPECT_EQ(Compute(3, kTagDiv, u"white-space: nowrap").white_space, kCssKeywordNormal);
    EXPECT_EQ(Compute(0, kTagPre, u"").white_space, kCssKeywordPre);
}

TEST_F(SmallScreenRulesTest, TheAvailableWidthFollowsTheBoxes) {
    CascadedProps block = Compute(3, kTagDiv, u"margin-left: 10px; padding-left: 5px; border-left: 2px solid");
    // Nothing is set on the right side, so the left margin, padding and border alone come off:
    // 283.
    EXPECT_EQ(block.available_width, 300 - 10 - 5 - 2);
    // The BODY's maximum of 240 is below the 300 it is given, so the paddings come off 240 and
    // leave 234.
    CascadedProps narrow = Compute(2, kTagBody, u"");
    EXPECT_EQ(narrow.max_width, 240);
    EXPECT_EQ(narrow.padding_left, 3);
    EXPECT_EQ(narrow.available_width, 240 - 3 - 3) << "the BODY's own paddings on both sides";
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

// Narrow fit at half the size: widths of blocks and images cap the width
// their content is fitted to; left margins, paddings and offsets shrink.
TEST_F(SmallScreenRulesTest, NarrowFitScalesAndCapsTheFittingWidth) {
    // The fraction 1/2 stays in facts_ for the calls below until it is set to zero near the end.
    facts_.narrow_fit_numerator = 1;
    facts_.narrow_fit_denominator = 2;
    // The left margin goes from 40 to 20 and the padding from 10 to 5; both then carry the percent
    // flags although the author wrote pixels.
    CascadedProps block = Compute(3, kTagDiv, u"width: 200px; margin-left: 40px; padding-left: 10px");
    EXPECT_EQ(block.margin_left, 20);
    EXPECT_EQ(block.padding_left, 5);
    EXPECT_TRUE(block.specified_flags & kSpecifiedMarginLeftPercent);
    EXPECT_TRUE(block.specified_flags & kSpecifiedPaddingLeftPercent);
    EXPECT_EQ(block.max_width, 100) << "capped at width x 1 / 2";
    EXPECT_EQ(block.min_width, 0);
    EXPECT_EQ(block.available_width, 300 - 20 - 5) << "the left side still counts";

    CascadedProps wide_minimum = Compute(3, kTagDiv, u"width: 200px; min-width: 150px; max-width: 80px");
    // The minimum of 150 is cut to the fitted width, 200 x 1 / 2 = 100, not halved to 75. The
    // maximum of 80 is already below 100, so it is not halved either.
    EXPECT_EQ(wide_minimum.min_width, 100);
    EXPECT_EQ(wide_minimum.max_width, 80) << "a smaller maximum stays";

    CascadedProps image = Compute(3, kTagImg, u"width: 60px");
    EXPECT_EQ(image.max_width, 30);
    // An absolutely positioned SPAN has its offset scaled, 30 to 15, unlike the margin of the
    // inline SPAN that follows.
    CascadedProps positioned = Compute(3, kTagSpan, u"position: absolute; left: 30px");
    EXPECT_EQ(positioned.left, 15);
    CascadedProps inline_box = Compute(3, kTagSpan, u"width: 200px; margin-left: 40px");
    EXPECT_EQ(inline_box.margin_left, 40) << "inline boxes are not scaled";

    EXPECT_EQ(Compute(0, kTagDiv, u"width: 200px; margin-left: 40px").margin_left, 40) << "only with a layout mode";
    // A zero fraction turns scaling off, even in mode 3.
    facts_.narrow_fit_numerator = facts_.narrow_fit_denominator = 0;
    EXPECT_EQ(Compute(3, kTagDiv, u"width: 200px; margin-left: 40px").margin_left, 40);
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

// The background shorthand gives the same colour, and the same backdrop
// for the text above it, as the colour property alone, in every mode that
// keeps author colours; named colours stay colour words until drawn.
TEST_F(SmallScreenRulesTest, TheBackgroundShorthandGivesTheColourPropertysValues) {
    struct Row {
        int mode;
        const char16_t* style;
        // -1 stands for no colour, which is what a transparent background or RM1 gives.
        std::int32_t background;
    };
    // Red is the low byte, so #ffff00 becomes 0x00FFFF.
    constexpr std::int32_t kYellow = 0x00FFFF;
    const Row rows[] = {
        {2, u"background: yellow", kYellow},
        {2, u"background-color: yellow", kYellow},
        {2, u"background: #ffff00 no-repeat left top", kYellow},
        {2, u"background: url(dot.png) yellow fixed", kYellow},
        {0, u"background: yellow", kYellow},
        {3, u"background: Yellow", kYellow},
        {2, u"background: transparent", -1},
        {1, u"background: yellow", -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.style, row.style + std::char_traits<char16_t>::length(row.style)) + " in mode " +
                     std::to_string(row.mode));
        CascadedProps r = Compute(row.mode, kTagSpan, row.style);
        // -1 is tested before ResolveColor because it marks the absence of a colour; other values
        // may still be colour words that have to be resolved before comparing.
        EXPECT_EQ(r.background.color == -1 ? -1 : ResolveColor(r.background.color), row.background);
        EXPECT_EQ(r.backdrop_color == -1 ? -1 : ResolveColor(r.backdrop_color), row.background);
        EXPECT_EQ(r.color, body_props_.color) << "the text keeps its colour";
    }
}

}  // namespace
}  // namespace velka
