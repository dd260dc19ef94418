#include <gtest/gtest.h>

#include <string>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"

namespace velka {
namespace {

// Widths of boxes whose width follows their content, through the real box
// factory in a root that starts a formatting context. A shrink-to-fit box
// is laid out at the width it is offered first and takes its content's
// width in the layout after (a page lays itself out again while an element
// is left dirty).
class ShrinkToFitTest : public FactoryLayoutTest {
protected:
    MarkupElement* FloatRoot() { return Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden"); }
    MarkupElement* Box(MarkupElement* parent, const std::u16string& style, const std::u16string& text) {
        MarkupElement* box = Element(kTagDiv, parent, u"display:block;" + style);
        if (!text.empty()) Text(box, text);
        return box;
    }
    // Lays the root out and again, as the page does while elements ask
    // for it.
    std::string Settled(MarkupElement* root, int width) {
        LayoutAt(root, width);
        return Relayout(root);
    }
};

TEST_F(ShrinkToFitTest, AFloatTakesTheWidthOfItsContent) {
    // One word of 40: the float ends 40 wide; the text beside it starts
    // right of it. A float of two lines at 240 takes its widest line.
    MarkupElement* root = FloatRoot();
    Box(root, u"float:left", u"word");
    Text(root, u"beside");
    EXPECT_EQ(Settled(root, 240),
              "DIV 0,0 240x20\n"
              "  DIV 0,0 40x20\n"
              "    line 0,0 40/40 h20 b15\n"
              "  line 40,0 60/200 h20 b15\n");
    MarkupElement* wide = FloatRoot();
    Box(wide, u"float:right;padding:0 5px", u"aaaaaaaaaaaaaaaaa bbbbbbbbbbbbbbbbbbbbb");
    EXPECT_EQ(Settled(wide, 240),
              "DIV 0,0 240x40\n"
              "  DIV 20,0 220x40\n"
              "    line 5,0 170/210 h20 b15\n"
              "    line 5,20 210/210 h20 b15\n");
}

TEST_F(ShrinkToFitTest, TheWidthOfContentIsClampedByTheLimits) {
    // min-width: 100px with max-width: 50px gives 100.
    MarkupElement* root = FloatRoot();
    Box(root, u"float:left;min-width:100px;max-width:50px", u"ab");
    MarkupElement* narrow = FloatRoot();
    Box(narrow, u"float:left;max-width:30px", u"abcdef");
    EXPECT_NE(Settled(root, 240).find("  DIV 0,0 100x20\n"), std::string::npos);
    EXPECT_NE(Settled(narrow, 240).find("  DIV 0,0 30x20\n"), std::string::npos);
}

TEST_F(ShrinkToFitTest, APositionedBoxShrinksToItsContent) {
    MarkupElement* root = FloatRoot();
    Box(root, u"position:absolute;left:10px;top:0", u"abc");
    std::string dump = Settled(root, 240);
    EXPECT_NE(dump.find("  DIV 10,0 30x20\n"), std::string::npos) << dump;
}

TEST_F(ShrinkToFitTest, ABlockChildsHorizontalMarginsCountInTheWidth) {
    // A block of 30 with 5 pixels of margin on its left and 10 on its
    // right: the box around it ends 45 wide, on either side and placed
    // absolutely, at any width offered.
    struct Case {
        const char16_t* outer;
        int x_at_240;
    };
    for (const Case& c : {Case{u"float:left", 0}, Case{u"float:right", 195}, Case{u"position:absolute;left:0;top:0", 0}}) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            MarkupElement* outer = Box(root, c.outer, u"");
            Box(outer, u"margin:0 10px 0 5px", u"abc");
            std::string dump = Settled(root, width);
            int x = c.x_at_240 ? c.x_at_240 + width - 240 : 0;
            EXPECT_NE(dump.find("  DIV " + std::to_string(x) + ",0 45x20\n    DIV 5,0 30x20\n"), std::string::npos)
                << std::string(c.outer, c.outer + std::char_traits<char16_t>::length(c.outer)) << " at " << width
                << "\n" << dump;
        }
    }
}

TEST_F(ShrinkToFitTest, AnAutoMarginCountsNothingInTheWidth) {
    // A block 30 wide centred (or pushed right) by auto margins: the box
    // around it ends 30 wide at any width offered, the block at its left
    // edge. (The first layout's share of the free width was counted: the
    // box came out wider and the block stood off centre.)
    struct Case {
        const char* name;
        const char16_t* outer;
        const char16_t* margins;
    };
    for (const Case& c : {Case{"float, centred", u"float:left", u"margin:0 auto"},
                          Case{"float, pushed right", u"float:left", u"margin-left:auto"},
                          Case{"positioned, centred", u"position:absolute;left:0;top:0", u"margin:0 auto"},
                          Case{"positioned, pushed right", u"position:absolute;left:0;top:0", u"margin-left:auto"}}) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            Box(Box(root, c.outer, u""), std::u16string(c.margins) + u";width:30px", u"abc");
            std::string dump = Settled(root, width);
            EXPECT_NE(dump.find("  DIV 0,0 30x20\n    DIV 0,0 30x20\n"), std::string::npos)
                << c.name << " at " << width << "\n" << dump;
        }
    }
}

TEST_F(ShrinkToFitTest, APercentageWidthComesOffTheMarginsFirstInQuirksMode) {
    // width: 50% with margin-left: 10px in 300: 145 in quirks mode (the
    // margins come off the base first), 150 in standards mode.
    for (bool standards : {false, true}) {
        tree_.SetStandardsMode(standards);
        MarkupElement* root = FloatRoot();
        Box(root, u"width:50%;margin-left:10px", u"x");
        std::string dump = LayoutAt(root, 300);
        EXPECT_NE(dump.find(standards ? "  DIV 10,0 150x20\n" : "  DIV 10,0 145x20\n"), std::string::npos)
            << standards << "\n" << dump;
    }
    tree_.SetStandardsMode(false);
}

TEST_F(ShrinkToFitTest, AFloatOfItsOwnWidthSetsTheWidthOfTheFloatAroundIt) {
    // A float 100 wide (110 with its border and padding, 118 with its
    // margins) holding a short text: the float around it ends 128 wide
    // (with its own border and padding), whichever side the inner float
    // takes and whatever width the page offers; the inner float stands
    // 4 pixels inside on both sides. (It took the text's width, 98.)
    for (const char16_t* side : {u"float:left", u"float:right"}) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            MarkupElement* outer = Box(root, u"float:left;border:1px solid;padding:4px", u"");
            Box(outer, std::u16string(side) + u";width:100px;height:100px;border:1px solid;padding:4px;margin:4px",
                u"abc def");
            std::string dump = Settled(root, width);
            EXPECT_NE(dump.find("  DIV 0,0 128x128\n    DIV 9,9 110x110\n"), std::string::npos)
                << (side[6] == 'l' ? "left" : "right") << " at " << width << "\n" << dump;
        }
    }
}

TEST_F(ShrinkToFitTest, AFloatIsAtLeastAsWideAsItsWidestWord) {
    // A float holding a word of 40 in a block narrower than the word takes
    // the word's width and sticks out of the block; in a wider block it
    // shrinks to the word. (It took the block's width, the word sticking
    // out of the float.)
    for (const char16_t* holder : {u"width:0", u"width:20px", u"width:100px"}) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            Box(Box(root, holder, u""), u"float:left", u"word");
            std::string dump = Settled(root, width);
            EXPECT_NE(dump.find("    DIV 0,0 40x20\n      line 0,0 40/40 h20 b15\n"), std::string::npos)
                << std::u16string(holder).size() << " at " << width << "\n" << dump;
        }
    }
}

}  // namespace
}  // namespace velka
