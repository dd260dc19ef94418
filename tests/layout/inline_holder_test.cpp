#include <gtest/gtest.h>

#include <string>

#include "core/containers/list_head.h"
#include "doctree/names/element_types.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/names/attr_keys.h"
#include "layout/boxes/inline_holder_box.h"
#include "layout/boxes/inline_holder_fitting.h"
#include "layout/boxes/layout_records.h"
#include "layout_fixture.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {
namespace {

// A content of a fixed height whose baseline is its bottom.
class FixedContent : public BoxContent {
public:
    FixedContent(LayoutBox* owner, int height) : BoxContent(owner), height_(height) {}
    std::int32_t GetHeight() override { return height_; }
    std::int32_t GetContentHeight() override { return height_; }
    std::int32_t GetBaseline() override { return height_; }
    int Layout(CascadeEntry*, LayoutContext*, MarkupElement*, int) override { return 1; }

private:
    int height_;
};

std::string Dump(LayoutBox* box) {
    LineMetrics m{-1, -1, -1, -1, -1, -1, -1};
    box->GetLineMetrics(m);
    return "ascent " + std::to_string(m.ascent) + " descent " + std::to_string(m.descent) + " height " +
           std::to_string(m.height) + " above " + std::to_string(m.above) + " below " + std::to_string(m.below) +
           " shift " + std::to_string(m.shift) + " line-box " + std::to_string(m.line_aligned);
}

// A paragraph with inline holders on its line: the cascade levels are set
// up by hand with the properties each case needs (the parent's text has an
// ascent of 12 and a descent of 4).
class InlineHolderTest : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        paragraph_ = Make(kTagP);
        paragraph_->SetLayoutBox(new (std::nothrow) PlainBox(paragraph_));
        root_ = Level(nullptr, nullptr);
        paragraph_level_ = Level(root_, paragraph_);
    }
    void TearDown() override {
        while (ListLink* link = chain_.First()) {
            link->Unlink();
            delete static_cast<CascadeEntry*>(link);
        }
        LayoutFixture::TearDown();
    }
    CascadeEntry* Level(CascadeEntry* parent, MarkupElement* element) {
        CascadeEntry* level = AllocateCascadeEntry();
        if (parent)
            level->InsertAfter(parent);
        else
            level->AppendTo(&chain_);
        level->element = element;
        level->properties.Reset(nullptr, nullptr);
        level->properties.parent_ascent = 12;
        level->properties.parent_descent = 4;
        return level;
    }
    // An IMG holder of the content height in the parent's element, laid out
    // at the level with the vertical-align.
    InlineHolderBox* Holder(MarkupElement* parent, CascadeEntry* parent_level, int align, int offset, int height,
                            CascadeEntry** out_level = nullptr) {
        MarkupElement* image = Make(kTagImg, parent);
        auto* content = new (std::nothrow) FixedContent(nullptr, height);
        auto* box = new (std::nothrow) InlineHolderBox(image, content);
        image->SetLayoutBox(box);
        CascadeEntry* level = Level(parent_level, image);
        level->properties.vertical_align = static_cast<std::int16_t>(align);
        level->properties.vertical_align_offset = static_cast<std::int16_t>(offset);
        EXPECT_TRUE(box->BeginMetrics(level));
        box->UpdateLineMetrics();
        if (out_level) *out_level = level;
        return box;
    }

    ListHead chain_;
    MarkupElement* paragraph_ = nullptr;
    CascadeEntry* root_ = nullptr;
    CascadeEntry* paragraph_level_ = nullptr;
};

TEST_F(InlineHolderTest, VerticalAlignOnTheLine) {
    struct Case {
        const char* name;
        int align;
        int offset;
        const char* dump;
    };
    // A 20-pixel holder. Percentages reach layout as the offset they
    // resolve to against the line height (50% of 16 is 8).
    const Case cases[] = {
        {"baseline", kCssKeywordBaseline, 0, "ascent 20 descent 0 height 20 above 20 below 0 shift 0 line-box 0"},
        {"top", kCssKeywordTop, 0, "ascent 0 descent 0 height 20 above 20 below 0 shift 0 line-box 1"},
        {"bottom", kCssKeywordBottom, 0, "ascent 0 descent 0 height 20 above 20 below 0 shift 0 line-box 1"},
        {"middle", kCssKeywordMiddle, 0, "ascent 14 descent 6 height 20 above 14 below 6 shift 6 line-box 0"},
        {"text-top", kCssKeywordTextTop, 0, "ascent 12 descent 8 height 20 above 12 below 8 shift 8 line-box 0"},
        {"text-bottom", kCssKeywordTextBottom, 0,
         "ascent 16 descent 4 height 20 above 16 below 4 shift 4 line-box 0"},
        {"sub", kCssKeywordSub, 0, "ascent 14 descent 6 height 20 above 14 below 6 shift 6 line-box 0"},
        {"super", kCssKeywordSuper, 0, "ascent 26 descent -6 height 20 above 26 below -6 shift -6 line-box 0"},
        {"length 5px", 0, 5, "ascent 25 descent -5 height 20 above 25 below -5 shift -5 line-box 0"},
        {"length -3px", 0, -3, "ascent 17 descent 3 height 20 above 17 below 3 shift 3 line-box 0"},
        {"percentage 50%", 0, 8, "ascent 28 descent -8 height 20 above 28 below -8 shift -8 line-box 0"},
    };
    for (const Case& c : cases) {
        InlineHolderBox* box = Holder(paragraph_, paragraph_level_, c.align, c.offset, 20);
        EXPECT_EQ(Dump(box), c.dump) << c.name;
    }
}

TEST_F(InlineHolderTest, MarginsCountInTheHeight) {
    CascadeEntry* level = nullptr;
    InlineHolderBox* box = Holder(paragraph_, paragraph_level_, kCssKeywordBaseline, 0, 20, &level);
    level->properties.margin_top = 3;
    level->properties.margin_bottom = 5;
    box->UpdateLineMetrics();
    EXPECT_EQ(Dump(box), "ascent 28 descent 0 height 28 above 20 below 0 shift 0 line-box 0");
}

// A holder inside a middle-aligned inline block: it rides on the block's
// shift and makes the block's metrics large enough to hold it; a top
// aligned holder leaves the block as it is.
TEST_F(InlineHolderTest, NestedHolderExtendsTheEnclosingOne) {
    CascadeEntry* outer_level = nullptr;
    InlineHolderBox* outer = Holder(paragraph_, paragraph_level_, kCssKeywordMiddle, 0, 10, &outer_level);
    EXPECT_EQ(Dump(outer), "ascent 9 descent 1 height 10 above 9 below 1 shift 1 line-box 0");
    MarkupElement* block = outer->GetElement();
    InlineHolderBox* inner = Holder(block, outer_level, kCssKeywordBaseline, 0, 30);
    EXPECT_EQ(Dump(inner), "ascent 29 descent 1 height 30 above 29 below 1 shift 1 line-box 0");
    EXPECT_EQ(Dump(outer), "ascent 28 descent 2 height 10 above 9 below 1 shift 1 line-box 0");
    Holder(block, outer_level, kCssKeywordTop, 0, 50);
    EXPECT_EQ(Dump(outer), "ascent 28 descent 2 height 10 above 9 below 1 shift 1 line-box 0");
}

// A holder inside an inline block that is aligned to the line box is
// aligned to it too; resetting the inner one resets the outer one.
TEST_F(InlineHolderTest, LineBoxAlignmentIsInherited) {
    CascadeEntry* outer_level = nullptr;
    InlineHolderBox* outer = Holder(paragraph_, paragraph_level_, kCssKeywordTop, 0, 10, &outer_level);
    InlineHolderBox* inner = Holder(outer->GetElement(), outer_level, kCssKeywordBaseline, 0, 30);
    EXPECT_EQ(Dump(inner), "ascent 30 descent 0 height 30 above 30 below 0 shift 0 line-box 1");
    inner->ResetLineMetrics();
    EXPECT_EQ(Dump(inner), "ascent 0 descent 0 height 0 above 30 below 0 shift 0 line-box 1");
    EXPECT_EQ(Dump(outer), "ascent 0 descent 0 height 0 above 10 below 0 shift 0 line-box 1");
}

// The span of a holder on a line whose baseline is at 30: it reaches from
// its (shifted) baseline up by its height; top and bottom aligned holders
// and holders past the line's end are not measured here.
TEST_F(InlineHolderTest, MeasureInLine) {
    struct Case {
        const char* name;
        int align;
        int line_start;
        int answer;
        int top;
        int bottom;
    };
    const Case cases[] = {
        {"baseline", kCssKeywordBaseline, 0, 1, 10, 30},
        {"middle", kCssKeywordMiddle, 0, 1, 16, 36},
        {"super", kCssKeywordSuper, 0, 1, 4, 30},
        {"top", kCssKeywordTop, 0, 1, 25, 30},
        {"past the line end", kCssKeywordBaseline, 100, 0, 25, 30},
    };
    for (const Case& c : cases) {
        CascadeEntry* level = nullptr;
        InlineHolderBox* box = Holder(paragraph_, paragraph_level_, c.align, 0, 20, &level);
        box->SetLineStart(c.line_start);
        int top = 25;
        int bottom = 30;
        EXPECT_EQ(box->MeasureInLine(nullptr, level, 30, 100, box->GetElement(), top, bottom), c.answer) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        EXPECT_EQ(bottom, c.bottom) << c.name;
    }
}

// Widths reported on the line go to the enclosing inline element when the
// holder's layout is updated.
TEST_F(InlineHolderTest, PendingWidthGoesToTheEnclosingHolder) {
    CascadeEntry* outer_level = nullptr;
    InlineHolderBox* outer = Holder(paragraph_, paragraph_level_, kCssKeywordBaseline, 0, 10, &outer_level);
    InlineHolderBox* inner = Holder(outer->GetElement(), outer_level, kCssKeywordBaseline, 0, 10);
    EXPECT_EQ(inner->AddInlineWidth(40), 0);
    EXPECT_EQ(inner->AddInlineWidth(2), 40);
    inner->UpdateAfterLayout(nullptr);
    EXPECT_EQ(outer->AddInlineWidth(0), 42);
    EXPECT_EQ(inner->AddInlineWidth(0), 0);
}

// The line-fit hint of a replaced element names a range of maximum widths
// (start 100, length 200): inside it the horizontal extras keep
// (max-width - 100) / 200 of what lies above their floors.
TEST_F(InlineHolderTest, SizeRangeScalesTheHorizontalExtras) {
    MarkupElement* image = Make(kTagImg, paragraph_);
    CascadedProps props;
    props.Reset(nullptr, nullptr);
    SizeRangeScale scale;
    props.max_width = 200;
    EXPECT_FALSE(GetSizeRangeScale(image, props, scale)) << "no hint";
    ASSERT_EQ(image->SetAttr(kAttrLineFit, kValueNumber, (200 << 16) | 100, false, image->NamespaceIndex(), false), 0);
    for (int outside : {99, 300, -1}) {
        props.max_width = static_cast<std::int16_t>(outside);
        EXPECT_FALSE(GetSizeRangeScale(image, props, scale)) << outside;
    }
    props.max_width = 150;
    ASSERT_TRUE(GetSizeRangeScale(image, props, scale));

    struct Case {
        int left, right, scaled_left, scaled_right;
    } margins[] = {
        {3, 1, 3, 1},     // 4 in total: at the floor
        {20, 0, 8, 0},    // 4 + 16 / 4
        {12, 4, 5, 2},    // 4 + 12 / 4 = 7, shared 3 : 1
        {0, 0, 0, 0},
    };
    for (const Case& c : margins) {
        int left = c.left;
        int right = c.right;
        ScaleMargins(left, right, scale);
        EXPECT_EQ(left, c.scaled_left) << c.left << "," << c.right;
        EXPECT_EQ(right, c.scaled_right) << c.left << "," << c.right;
    }

    props.margin_left = 20;
    props.padding_left = 10;
    props.padding_right = 2;
    props.border.left.width = 5;
    props.border.right.width = 1;
    CascadedProps plain = props;
    ScaleHorizontalExtras(plain, scale, false);
    EXPECT_EQ(plain.margin_left, 8);
    EXPECT_EQ(plain.padding_left, 10) << "paddings and borders stay unless the content gives them up";
    ScaleHorizontalExtras(props, scale, true);
    EXPECT_EQ(props.margin_left, 8);
    EXPECT_EQ(props.padding_left, 2 + 8 / 4);
    EXPECT_EQ(props.padding_right, 2);
    EXPECT_EQ(props.border.left.width, 1 + 4 / 4);
    EXPECT_EQ(props.border.right.width, 1);
}

}  // namespace
}  // namespace velka
