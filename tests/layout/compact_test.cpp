#include <gtest/gtest.h>

#include <string>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "layout/boxes/layout_box.h"

namespace velka {
namespace {

using CompactTest = FactoryLayoutTest;

TEST_F(CompactTest, ACompactThatFitsStandsInTheNextBlocksLeftMargin) {
    // "Term" (40 wide) fits into the 60-pixel margin of the DD: the DD's
    // first line starts at the margin's left edge, "Term" stands there and
    // the DD's own text starts where its lines start, 60 to the right.
    MarkupElement* root = Root();
    MarkupElement* term = Element(kTagDt, root, u"display:compact");
    Text(term, u"Term");
    Text(Element(kTagDd, root, u"display:block;margin-left:60px"), u"Meaning of it");
    const std::string merged =
        "DIV 0,0 240x20\n"
        "  DD 60,0 180x20\n"
        "    line -60,0 190/240 h20 b15\n";
    EXPECT_EQ(LayoutAt(root, 240), merged);
    LayoutBox* box = term->GetLayoutBox();
    EXPECT_TRUE(box->IsCompactHolder());
    EXPECT_FALSE(box->IsCompact());
    EXPECT_EQ(WalkWords(root), "Term@0,15 Meaning@60,15 of@140,15 it@170,15");
    // Laid out again, the compact is a block for a moment and merges again.
    EXPECT_EQ(Relayout(root), merged);
    EXPECT_EQ(WalkWords(root), "Term@0,15 Meaning@60,15 of@140,15 it@170,15");
}

TEST_F(CompactTest, ACompactWiderThanTheMarginStaysABlock) {
    // "Long term" is 90 wide: it does not fit into the 60-pixel margin;
    // nor does "Term" (40) with a right margin of 30.
    MarkupElement* root = Root();
    MarkupElement* wide = Element(kTagDt, root, u"display:compact");
    Text(wide, u"Long term");
    Text(Element(kTagDd, root, u"display:block;margin-left:60px"), u"first");
    MarkupElement* padded = Element(kTagDt, root, u"display:compact;margin-right:30px");
    Text(padded, u"Term");
    Text(Element(kTagDd, root, u"display:block;margin-left:60px"), u"second");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x80\n"
              "  DT 0,0 240x20\n"
              "    line 0,0 90/240 h20 b15\n"
              "  DD 60,20 180x20\n"
              "    line 0,0 50/180 h20 b15\n"
              "  DT 0,40 210x20\n"
              "    line 0,0 40/210 h20 b15\n"
              "  DD 60,60 180x20\n"
              "    line 0,0 60/180 h20 b15\n");
    EXPECT_TRUE(wide->GetLayoutBox()->IsCompact());
    EXPECT_FALSE(wide->GetLayoutBox()->IsCompactHolder());
    EXPECT_TRUE(padded->GetLayoutBox()->IsCompact());
}

TEST_F(CompactTest, ACompactWithoutABlockAfterItStaysABlock) {
    // Followed by text, by a block without a left margin, or by nothing.
    MarkupElement* root = Root();
    Text(Element(kTagDt, root, u"display:compact"), u"One");
    Text(root, u"loose");
    Text(Element(kTagDt, root, u"display:compact"), u"Two");
    Text(Element(kTagP, root, u"display:block"), u"flush");
    MarkupElement* last = Element(kTagDt, root, u"display:compact");
    Text(last, u"Last");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x100\n"
              "  DT 0,0 240x20\n"
              "    line 0,0 30/240 h20 b15\n"
              "  line 0,20 50/240 h20 b15\n"
              "  DT 0,40 240x20\n"
              "    line 0,0 30/240 h20 b15\n"
              "  P 0,60 240x20\n"
              "    line 0,0 50/240 h20 b15\n"
              "  DT 0,80 240x20\n"
              "    line 0,0 40/240 h20 b15\n");
    EXPECT_TRUE(last->GetLayoutBox()->IsCompact());
}

}  // namespace
}  // namespace velka
