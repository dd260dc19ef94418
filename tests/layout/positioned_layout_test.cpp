#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "place_walker.h"

namespace velka {
namespace {

// Positioned boxes through the real box factory, inside a relatively
// positioned block of 200 x 100 (border 2, padding 3) that stands 20 below
// the top: the containing block is its padding box, 206 x 106 from (2, 2)
// of the block. Absolutely positioned boxes are dumped with x and y from
// the containing box's origin (static ones from their container).
class PositionedLayoutTest : public FactoryLayoutTest {
protected:
    // The root with a line of text and the containing block below it.
    MarkupElement* Containing(MarkupElement*& root, const std::u16string& more = u"") {
        root = Root();
        Text(Element(kTagP, root, u"display:block"), u"top");
        return Element(kTagDiv, root,
                       u"display:block;position:relative;width:200px;height:100px;border:2px solid black;"
                       u"padding:3px;" +
                           more);
    }
    MarkupElement* Positioned(MarkupElement* parent, const std::u16string& style) {
        return Element(kTagDiv, parent, u"display:block;position:absolute;" + style);
    }
    void Expect(MarkupElement* root, const std::string& at240, const std::string& at480) {
        EXPECT_EQ(LayoutAt(root, 240), at240);
        EXPECT_EQ(LayoutAt(root, 480), at480);
    }
};

TEST_F(PositionedLayoutTest, TheConstraintEquationsPlaceAndSizeTheBox) {
    struct Case {
        const char16_t* style;
        const char* dump;  // the box's dump line
    } cases[] = {
        // Both offsets of an axis auto: where the flow put it.
        {u"width:50px;height:10px", "DIV 5,5 50x10"},
        // left and top from the padding box.
        {u"left:10px;top:4px;width:50px;height:10px", "DIV 12,6 50x10"},
        // right and bottom: from the far edges (206 x 106 from 2, 2), less
        // the box's size.
        {u"right:10px;bottom:10px;width:50px;height:20px", "DIV 148,78 50x20"},
        // Both margins auto with left, width and right: centred; the odd
        // pixel goes to the right margin.
        {u"left:0;right:0;width:51px;height:10px;margin:0 auto", "DIV 79,5 51x10"},
        // width: auto between two offsets takes the room they leave.
        {u"left:10px;right:20px;height:10px", "DIV 12,5 176x10"},
        // min-width larger than the width wins; max-width: none keeps it.
        {u"left:0;width:50px;min-width:80px;height:10px", "DIV 2,5 80x10"},
        // top and bottom with height: auto take the room between them.
        {u"left:0;top:10px;bottom:20px;width:50px", "DIV 2,12 50x76"},
        // A percentage of the containing block's height.
        {u"left:0;top:0;width:50px;height:50%", "DIV 2,2 50x53"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = nullptr;
        MarkupElement* block = Containing(root);
        Positioned(block, c.style);
        std::string dump = LayoutAt(root, 240);
        EXPECT_NE(dump.find(std::string("    ") + c.dump + "\n"), std::string::npos)
            << std::string(c.style, c.style + std::char_traits<char16_t>::length(c.style)) << "\n" << dump;
    }
}

TEST_F(PositionedLayoutTest, APositionedBoxLeavesTheFlow) {
    // The paragraph after the positioned box starts where the box would
    // have: the box takes no room; the block keeps its height.
    MarkupElement* root = nullptr;
    MarkupElement* block = Containing(root);
    Positioned(block, u"left:0;top:0;width:50px;height:40px");
    Text(Element(kTagP, block, u"display:block"), u"after");
    Expect(root,
           "DIV 0,0 240x130\n"
           "  P 0,0 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  DIV 0,20 210x110\n"
           "    DIV 2,2 50x40\n"
           "    P 5,5 200x20\n"
           "      line 0,0 50/200 h20 b15\n",
           "DIV 0,0 480x130\n"
           "  P 0,0 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  DIV 0,20 210x110\n"
           "    DIV 2,2 50x40\n"
           "    P 5,5 200x20\n"
           "      line 0,0 50/200 h20 b15\n");
}

TEST_F(PositionedLayoutTest, AnInlineStaticPositionIsWhereTheTextStopped) {
    MarkupElement* root = nullptr;
    MarkupElement* block = Containing(root);
    Text(block, u"abc ");
    Element(kTagSpan, block, u"position:absolute;width:20px;height:10px");
    Text(block, u"def");
    std::string dump = LayoutAt(root, 240);
    EXPECT_NE(dump.find("    ~SPAN 45,5 20x10\n"), std::string::npos) << dump;
}

TEST_F(PositionedLayoutTest, AStaticPositionBelowABlockCountsItsBottomMargin) {
    // A box of auto offsets stands where the next block would: below the
    // block before it and that block's bottom margin (5 + 10 + margin).
    struct Case {
        const char16_t* margin;
        const char* dump;
    } cases[] = {
        {u"margin-bottom:8px", "    DIV 5,23 50x10\n"},
        {u"margin-bottom:-4px", "    DIV 5,11 50x10\n"},
        {u"margin-bottom:0", "    DIV 5,15 50x10\n"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = nullptr;
        MarkupElement* block = Containing(root);
        Element(kTagP, block, std::u16string(u"display:block;height:10px;margin-top:0;") + c.margin);
        Positioned(block, u"width:50px;height:10px");
        std::string dump = LayoutAt(root, 240);
        EXPECT_NE(dump.find(c.dump), std::string::npos) << c.dump << dump;
    }
}

TEST_F(PositionedLayoutTest, ABlockHoldingOnlyAPositionedBoxLetsMarginsThrough) {
    // The positioned box takes no room: the paragraph's bottom margin
    // collapses through the empty block, and the next paragraph and the
    // box (at the empty block's top) stand below that margin.
    MarkupElement* root = nullptr;
    MarkupElement* block = Containing(root);
    Element(kTagP, block, u"display:block;height:10px;margin-top:0;margin-bottom:8px");
    Positioned(Element(kTagDiv, block, u"display:block"), u"width:40px;height:10px");
    Element(kTagP, block, u"display:block;height:10px;margin-top:0");
    std::string dump = LayoutAt(root, 240);
    EXPECT_NE(dump.find("    DIV 5,23 200x-8\n"
                        "      DIV 0,0 40x10\n"
                        "    P 5,23 200x10\n"),
              std::string::npos)
        << dump;
}

TEST_F(PositionedLayoutTest, ABoxPlacedFromTheRightFollowsItsContainingBlockWhenKept) {
    // The block between the containing block and the positioned box keeps
    // its layout when the page is laid out at a new width: the box, placed
    // from the right edge of a containing block half the page wide, is
    // placed again all the same.
    MarkupElement* root = Root();
    MarkupElement* containing = Element(kTagDiv, root, u"display:block;position:relative;z-index:0;width:50%;height:60px");
    MarkupElement* kept = Element(kTagP, containing, u"display:block;width:100px;height:40px");
    Positioned(kept, u"right:0;top:0;width:20px;height:10px");
    EXPECT_NE(LayoutAt(root, 240).find("    P 0,0 100x40\n      DIV 100,0 20x10\n"), std::string::npos);
    std::string wide = LayoutAt(root, 480);
    EXPECT_NE(wide.find("  DIV 0,0 240x60\n    P 0,0 100x40\n      DIV 220,0 20x10\n"), std::string::npos) << wide;
}

TEST_F(PositionedLayoutTest, APositionedTableIsPlacedInItsContainingBlock) {
    // left and top count from the containing block's padding box, as for
    // a block; the walk reaches the table and its cell there.
    MarkupElement* root = nullptr;
    MarkupElement* block = Containing(root);
    MarkupElement* table =
        Element(kTagTable, block, u"display:table;position:absolute;left:10px;top:4px;border-spacing:0");
    MarkupElement* row = Element(kTagTr, Element(kTagTbody, table, u"display:table-row-group"), u"display:table-row");
    Text(Element(kTagTd, row, u"display:table-cell;padding:0"), u"ab");
    // The first pass finds the columns, the second sizes them.
    LayoutAt(root, 240);
    std::string dump = LayoutAt(root, 240);
    EXPECT_NE(dump.find("    TABLE 12,6 20x20\n"), std::string::npos) << dump;
    PlaceWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_NE(walker.trace.find("TABLE@12,26 TD@12,26"), std::string::npos) << walker.trace;
}

TEST_F(PositionedLayoutTest, ZIndexOrdersTheWalkNegativeBeforeTheContent) {
    // Equal z-indexes keep document order; z-index -1 comes before the
    // stacking context's own content, auto (0) and the rest after it.
    // The containing block has a z-index: it is the stacking context.
    MarkupElement* root = nullptr;
    MarkupElement* block = Containing(root, u"z-index:0");
    Element(kTagH1, block, u"display:block;position:absolute;left:0;top:0;width:10px;height:10px;z-index:2");
    Element(kTagH2, block, u"display:block;position:absolute;left:0;top:0;width:10px;height:10px;z-index:-1");
    Element(kTagH3, block, u"display:block;position:absolute;left:0;top:0;width:10px;height:10px");
    Element(kTagH4, block, u"display:block;position:absolute;left:0;top:0;width:10px;height:10px;z-index:2");
    Element(kTagH5, block, u"display:block;position:absolute;left:0;top:0;width:10px;height:10px;z-index:1");
    Text(Element(kTagP, block, u"display:block"), u"in flow");
    ASSERT_EQ(LayoutAt(root, 240).substr(0, 4), "DIV ");
    PlaceWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_EQ(walker.trace,
              "DIV@0,0 P@0,0 DIV@0,20 H2@2,22 P@5,25 H3@2,22 H5@2,22 H1@2,22 H4@2,22");
}

TEST_F(PositionedLayoutTest, ARelativelyPositionedBlockIsWalkedAfterTheFlow) {
    // z-index auto stacks as 0: the block, moved 10 down onto the
    // paragraph after it, is walked after that paragraph (painted over
    // it), and its absolutely positioned child after it. The paragraph
    // stands where the block's place in the flow ends.
    MarkupElement* root = Root();
    MarkupElement* context = Element(kTagDiv, root, u"display:block;position:relative;z-index:0");
    MarkupElement* relative = Element(kTagDiv, context, u"display:block;position:relative;top:10px;height:20px");
    Element(kTagH1, relative, u"display:block;position:absolute;left:4px;top:2px;width:10px;height:10px");
    Element(kTagP, context, u"display:block;height:20px;margin:0");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x40\n"
              "  DIV 0,0 240x40\n"
              "    DIV 0,10 240x20\n"
              "      H1 4,2 10x10\n"
              "    P 0,20 240x20\n");
    PlaceWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_EQ(walker.trace, "DIV@0,0 DIV@0,0 P@0,20 DIV@0,10 H1@4,12");
}

TEST_F(PositionedLayoutTest, StackedBoxesInATableCellAreWalkedFromTheCell) {
    // A relatively positioned block in the second cell of a table 30 below
    // the top, and an absolutely positioned box in it: both are walked from
    // the cell's place (the first cell is 20 wide), not from the table's.
    MarkupElement* root = Root();
    Element(kTagP, root, u"display:block;height:30px;margin:0");
    MarkupElement* table = Element(kTagTable, root, u"display:table;border-spacing:0");
    MarkupElement* row = Element(kTagTr, Element(kTagTbody, table, u"display:table-row-group"), u"display:table-row");
    Text(Element(kTagTd, row, u"display:table-cell;padding:0"), u"ab");
    MarkupElement* cell = Element(kTagTd, row, u"display:table-cell;padding:0");
    MarkupElement* relative = Element(kTagDiv, cell, u"display:block;position:relative;left:3px;width:10px;height:20px");
    Element(kTagH1, relative, u"display:block;position:absolute;left:4px;top:2px;width:5px;height:5px");
    // The first pass finds the columns, the second sizes them.
    LayoutAt(root, 240);
    ASSERT_EQ(LayoutAt(root, 240).substr(0, 4), "DIV ");
    PlaceWalker walker(&tree_);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_NE(walker.trace.find("TD@20,30 DIV@23,30 H1@27,32"), std::string::npos) << walker.trace;
}

TEST_F(PositionedLayoutTest, PercentagesCountFromTheBlockTheBoxIsPlacedIn) {
    // A block of 200 x 120 (or of auto height) half way down a page 240 or
    // 480 wide: percentages of its children count from its own width and
    // height, not from the view's. Where its height depends on its content,
    // height percentages count from nothing.
    struct Case {
        const char16_t* block;
        const char16_t* child;
        const char* dump;  // the child's dump line
    } cases[] = {
        {u"height:120px", u"position:relative;top:25%;height:10px", "    DIV 0,30 200x10\n"},
        {u"height:120px", u"position:relative;bottom:-50%;height:10px", "    DIV 0,60 200x10\n"},
        {u"height:120px;border:4px solid;padding:6px", u"position:relative;top:50%;height:10px",
         "    DIV 10,70 200x10\n"},
        {u"height:auto", u"position:relative;top:50%;height:10px", "    DIV 0,0 200x10\n"},
        {u"height:120px", u"margin-left:10%;padding-left:5%;height:10px", "    DIV 20,0 180x10\n"},
        {u"height:120px", u"min-height:50%", "    DIV 0,0 200x60\n"},
        {u"height:auto", u"min-height:50%", "    DIV 0,0 200x0\n"},
        {u"height:120px", u"height:100px;max-height:25%", "    DIV 0,0 200x30\n"},
        {u"height:auto", u"height:100px;max-height:25%", "    DIV 0,0 200x100\n"},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = Root();
            Element(kTagP, root, u"display:block;height:100px");
            MarkupElement* block = Element(kTagDiv, root, std::u16string(u"display:block;width:200px;") + c.block);
            Element(kTagDiv, block, std::u16string(u"display:block;") + c.child);
            std::string dump = LayoutAt(root, width);
            EXPECT_NE(dump.find(c.dump), std::string::npos)
                << std::string(c.child, c.child + std::char_traits<char16_t>::length(c.child)) << " at " << width
                << "\n" << dump;
        }
    }
}

TEST_F(PositionedLayoutTest, AnAutomaticWidthFillsTheContainingBlockLessItsOffset) {
    // A containing block half the page wide with paddings of 10: its
    // padding box is 140 wide at 240, 260 at 480. A box and a table 30 from
    // its left edge have 110 (230) to fill: the text is wrapped there, not
    // at the containing block's content width of 120 (240), and the table
    // is no wider.
    MarkupElement* root = Root();
    MarkupElement* block =
        Element(kTagDiv, root, u"display:block;position:relative;width:50%;height:100px;padding:0 10px");
    Text(Element(kTagDiv, block, u"display:block;position:absolute;left:30px;top:0"), u"aaaaaa bbbbb");
    MarkupElement* table =
        Element(kTagTable, block, u"display:table;position:absolute;left:30px;top:50px;border-spacing:0");
    MarkupElement* row = Element(kTagTr, Element(kTagTbody, table, u"display:table-row-group"), u"display:table-row");
    Text(Element(kTagTd, row, u"display:table-cell;padding:0"), u"aaaaaa bbbbb");
    // Shrink-to-fit boxes and the table's columns settle over passes.
    auto settled = [&](int width) {
        LayoutAt(root, width);
        LayoutAt(root, width);
        return Relayout(root);
    };
    EXPECT_EQ(settled(240),
              "DIV 0,0 240x100\n"
              "  DIV 0,0 140x100\n"
              "    DIV 30,0 60x40\n"
              "      line 0,0 60/60 h20 b15\n"
              "      line 0,20 50/60 h20 b15\n"
              "    TABLE 30,50 110x40\n");
    EXPECT_EQ(settled(480),
              "DIV 0,0 480x100\n"
              "  DIV 0,0 260x100\n"
              "    DIV 30,0 120x20\n"
              "      line 0,0 120/120 h20 b15\n"
              "    TABLE 30,50 120x20\n");
}

TEST_F(PositionedLayoutTest, ARelativeInlineElementMovesItsWordsOffTheLine) {
    // "def" stands 40 from the left, 15 down to its baseline; moved by its
    // SPAN's offsets (with a nested one adding its own), the words around
    // it keep their places.
    struct Case {
        const char16_t* style;
        const char* words;
    } cases[] = {
        {u"position:relative;left:-20px;top:5px", "abc@0,15 def@20,20 @70,15 ghi@80,15"},
        {u"position:relative;right:10px;bottom:-2px", "abc@0,15 def@30,17 @70,15 ghi@80,15"},
        {u"position:relative;left:-20px;top:5px;z-index:1", "abc@0,15 def@20,20 @70,15 ghi@80,15"},
        {u"position:static;left:-20px;top:5px", "abc@0,15 def@40,15 @70,15 ghi@80,15"},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = Root();
            MarkupElement* p = Element(kTagP, root, u"display:block;margin:0");
            Text(p, u"abc ");
            Text(Element(kTagSpan, p, std::u16string(u"display:inline;") + c.style), u"def");
            Text(p, u" ghi");
            LayoutAt(root, width);
            EXPECT_EQ(WalkWords(root), c.words)
                << std::string(c.style, c.style + std::char_traits<char16_t>::length(c.style)) << " at " << width;
        }
    }
}

TEST_F(PositionedLayoutTest, ABoxAmongTablePartsReachesDownThePage) {
    // A box made absolute among the parts of a table (the child of the
    // table, of a row group, of a row), 300 down from its containing block
    // (the root) and 50 high: the root's extent reaches its bottom, as it
    // reaches that of the same box in the flow (the last case).
    for (int where = 0; where < 4; ++where) {
        for (int width : {240, 480}) {
            MarkupElement* root = Root();
            MarkupElement* table = Element(kTagTable, root, u"display:table;border-spacing:0");
            MarkupElement* group = Element(kTagTbody, table, u"display:table-row-group");
            MarkupElement* row = Element(kTagTr, group, u"display:table-row");
            Text(Element(kTagTd, row, u"display:table-cell;padding:0"), u"ab");
            MarkupElement* parents[] = {table, group, row, root};
            Element(kTagDiv, parents[where], u"display:block;position:absolute;left:0;top:300px;width:40px;height:50px");
            // The first pass finds the columns, the second sizes them.
            LayoutAt(root, width);
            ASSERT_EQ(LayoutAt(root, width).substr(0, 4), "DIV ");
            auto* box = static_cast<BlockBox*>(root->GetLayoutBox());
            EXPECT_EQ(box->GetHeight() + box->OverflowBottom(), 350) << "case " << where << " at " << width;
        }
    }
}

TEST_F(PositionedLayoutTest, APositionedDescendantLeavesAPositionedBoxsHeight) {
    // An absolute box of auto height (border 3, padding 20) holds an empty
    // block and, inside that, an absolute box 30 high: at its static place
    // or 100 down. The outer box keeps the height of its flow (46); the
    // inner box only reaches below it, as far as the root's extent.
    struct Case {
        const char16_t* inner;
        const char* dump;
        int extent;
    } cases[] = {
        {u"width:30px;height:30px", "  DIV 0,0 66x46\n    SPAN 23,23 20x0\n      SPAN 0,0 30x30\n", 53},
        {u"top:100px;left:0;width:30px;height:30px", "  DIV 0,0 66x46\n    SPAN 23,23 20x0\n      SPAN 3,103 30x30\n",
         133},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = Root();
            MarkupElement* outer = Element(kTagDiv, root, u"display:block;position:absolute;border:3px solid black;"
                                                          u"padding:20px;width:20px");
            MarkupElement* empty = Element(kTagSpan, outer, u"display:block");
            Element(kTagSpan, empty, std::u16string(u"display:block;position:absolute;") + c.inner);
            std::string dump = LayoutAt(root, width);
            EXPECT_NE(dump.find(c.dump), std::string::npos) << c.dump << dump;
            auto* box = static_cast<BlockBox*>(root->GetLayoutBox());
            EXPECT_EQ(box->GetHeight() + box->OverflowBottom(), c.extent) << c.dump << " at " << width;
        }
    }
}

TEST_F(PositionedLayoutTest, APlacementAfterTheContainingBoxsLayoutKeepsItsBorders) {
    // Inside a stacking context the boxes placed from the bottom edge are
    // placed again when the context's layout ends, after that of their
    // containing box (100 x 100, borders 3 right 4 bottom 7 left 2, its
    // padding box from 2, 3): they keep to its borders all the same.
    struct Case {
        const char16_t* style;
        const char* dump;
    } cases[] = {
        {u"left:0;bottom:10px;width:30px;height:20px", "      DIV 2,73 30x20\n"},
        {u"right:10px;bottom:0;width:30px;height:20px", "      DIV 62,83 30x20\n"},
        {u"right:10px;top:0;width:30px;height:20px", "      DIV 62,3 30x20\n"},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = Root();
            MarkupElement* context = Element(kTagDiv, root, u"display:block;position:relative;z-index:0");
            Text(Element(kTagP, context, u"display:block"), u"top");
            MarkupElement* block = Element(kTagDiv, context,
                                           u"display:block;position:relative;width:100px;height:100px;"
                                           u"border-style:solid;border-width:3px 4px 7px 2px");
            Positioned(block, c.style);
            std::string dump = LayoutAt(root, width);
            EXPECT_NE(dump.find(std::string("    DIV 0,20 106x110\n") + c.dump), std::string::npos)
                << c.dump << " at " << width << "\n" << dump;
        }
    }
}


TEST_F(PositionedLayoutTest, ARelativeInlineBlockIsTheContainingBlockOfItsAbsoluteBoxes) {
    // The inline block (110 x 60 with its border of 1 and padding of 4,
    // moved 5 right and 3 down) stands after a long word: on the second
    // line at 240, on the first at 480. The absolute box inside it is
    // placed against its padding box, 108 x 58 from (1, 1) of the inline
    // block, wherever the line puts it: the same place at both widths.
    struct Case {
        const char16_t* style;
        const char* dump;
    } cases[] = {
        {u"left:10px;top:10px;width:20px;height:10px", "H1 11,11 20x10\n"},
        // From the far edges: 1 + 108 - 10 - 20 and 1 + 58 - 10 - 10.
        {u"right:10px;bottom:10px;width:20px;height:10px", "H1 79,39 20x10\n"},
        // An automatic width between two offsets fills the padding box.
        {u"left:0;right:0;top:0;height:10px", "H1 1,1 108x10\n"},
        // Offsets auto: where the flow of the inline block put it, inside
        // its border and padding.
        {u"width:20px;height:10px", "H1 5,5 20x10\n"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = Root();
        MarkupElement* paragraph = Element(kTagP, root, u"display:block;margin:0");
        Text(paragraph, u"abcdefghijklmnop qrst ");
        MarkupElement* holder =
            Element(kTagSpan, paragraph,
                    u"display:inline-block;position:relative;left:5px;top:3px;width:100px;height:50px;padding:4px;"
                    u"border:1px solid black");
        MarkupElement* positioned =
            Element(kTagH1, holder, std::u16string(u"display:block;position:absolute;") + c.style);
        Text(holder, u"x");
        Text(paragraph, u" cd");
        const std::string style(c.style, c.style + std::char_traits<char16_t>::length(c.style));
        EXPECT_EQ(LayoutAt(root, 240),
                  "DIV 0,0 240x85\n"
                  "  P 0,0 240x85\n"
                  "    line 0,0 210/240 h20 b15\n"
                  "    line 0,20 140/240 h65 b60\n")
            << style;
        std::ostringstream at240;
        DumpBox(at240, positioned, 0);
        EXPECT_EQ(at240.str(), c.dump) << style;
        EXPECT_EQ(LayoutAt(root, 480),
                  "DIV 0,0 480x65\n"
                  "  P 0,0 480x65\n"
                  "    line 0,0 360/480 h65 b60\n")
            << style;
        std::ostringstream at480;
        DumpBox(at480, positioned, 0);
        EXPECT_EQ(at480.str(), c.dump) << style;
    }
}

TEST_F(PositionedLayoutTest, BlocksInARelativeInlineElementMoveWithIt) {
    // A SPAN moved 30 right and 7 down holds a block and a relatively
    // positioned block (5 right and 2 down of its own): both move sideways
    // with the SPAN, and the positioned one also down by both offsets (a
    // plain block keeps no vertical offset).
    MarkupElement* root = Root();
    MarkupElement* span = Element(kTagSpan, root, u"position:relative;left:30px;top:7px");
    Text(span, u"a");
    Element(kTagDiv, span, u"display:block;height:10px");
    Element(kTagH1, span, u"display:block;position:relative;left:5px;top:2px;height:10px");
    Text(span, u"b");
    Expect(root,
           "DIV 0,0 240x60\n"
           "  line 0,0 10/240 h20 b15\n"
           "  DIV 30,20 240x10\n"
           "  H1 35,39 240x10\n"
           "  line 0,40 10/240 h20 b15\n",
           "DIV 0,0 480x60\n"
           "  line 0,0 10/480 h20 b15\n"
           "  DIV 30,20 480x10\n"
           "  H1 35,39 480x10\n"
           "  line 0,40 10/480 h20 b15\n");
}

TEST_F(PositionedLayoutTest, AnAutomaticWidthIsAtLeastTheContentsLeastWidth) {
    // The containing block's padding box is 206 wide, from (2, 2). A box of automatic
    // width shrinks to its content, but never below the content's least
    // width (its widest word or fixed-width child), even where that reaches
    // past the room the containing block leaves; min-width and max-width
    // still clamp it. (It took the room, the content sticking out.)
    struct Case {
        const char16_t* style;
        const char16_t* child;
        const char16_t* text;
        const char* dump;
    } cases[] = {
        // Paddings of 50 around a child 150 wide: 250, past the 206.
        {u"left:0;top:0;padding:0 50px", u"width:150px;height:10px", u"", "DIV 2,2 250x10\n  DIV 50,0 150x10\n"},
        // A word of 12 letters, 120 wide, 100 from the left: past the 106.
        {u"left:100px;top:0", u"", u"abcdefghijkl", "DIV 102,2 120x20\n  line 0,0 120/120 h20 b15\n"},
        // From the right: the box grows to the left, 2 + 206 - 100 - 120.
        {u"right:100px;top:0", u"", u"abcdefghijkl", "DIV -12,2 120x20\n  line 0,0 120/120 h20 b15\n"},
        // max-width still holds it narrower.
        {u"left:100px;top:0;max-width:50px", u"", u"abcdefghijkl", "DIV 102,2 50x20\n  line 0,0 120/50 h20 b15\n"},
        // Content narrower than the room: the box shrinks to it.
        {u"left:100px;top:0", u"", u"ab cd", "DIV 102,2 50x20\n  line 0,0 50/50 h20 b15\n"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = nullptr;
        MarkupElement* positioned = Positioned(Containing(root), c.style);
        MarkupElement* inside = positioned;
        if (*c.child) inside = Element(kTagDiv, positioned, std::u16string(u"display:block;") + c.child);
        if (*c.text) Text(inside, c.text);
        const std::string style(c.style, c.style + std::char_traits<char16_t>::length(c.style));
        for (int width : {240, 480}) {
            // Shrink-to-fit boxes settle over passes.
            LayoutAt(root, width);
            LayoutAt(root, width);
            (void)Relayout(root);
            std::ostringstream dump;
            DumpBox(dump, positioned, 0);
            EXPECT_EQ(dump.str(), c.dump) << style << " at " << width;
        }
    }
}

}  // namespace
}  // namespace velka
