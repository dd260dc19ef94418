#include <gtest/gtest.h>

#include <string>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "place_walker.h"

namespace velka {
namespace {

// Pages with floats through the real box factory. The root starts a
// formatting context (overflow: hidden), as the page's root box does.
// Characters are 10 wide, lines 20 high; floats placed beside an open line
// are dumped after the lines, marked "~".
class FloatLayoutTest : public FactoryLayoutTest {
protected:
    MarkupElement* FloatRoot() { return Element(kTagDiv, nullptr, std::u16string(kRoot) + u";overflow:hidden"); }
    MarkupElement* Float(MarkupElement* parent, const std::u16string& style) {
        return Element(kTagDiv, parent, u"display:block;" + style);
    }
    MarkupElement* Block(MarkupElement* parent, const std::u16string& style) {
        return Element(kTagP, parent, u"display:block;" + style);
    }
    void Expect(MarkupElement* root, const std::string& at240, const std::string& at480) {
        EXPECT_EQ(LayoutAt(root, 240), at240);
        EXPECT_EQ(LayoutAt(root, 480), at480);
    }
};

TEST_F(FloatLayoutTest, LinesNarrowBesideALeftFloatAndWidenBelowIt) {
    // The float is 100 wide and 45 high: three lines start right of it,
    // the fourth (at 60) has the whole width again.
    MarkupElement* root = FloatRoot();
    Float(root, u"float:left;width:100px;height:45px");
    Text(root, u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll");
    Expect(root,
           "DIV 0,0 240x80\n"
           "  DIV 0,0 100x45\n"
           "  line 100,0 110/140 h20 b15\n"
           "  line 100,20 110/140 h20 b15\n"
           "  line 100,40 110/140 h20 b15\n"
           "  line 0,60 110/240 h20 b15\n",
           "DIV 0,0 480x45\n"
           "  DIV 0,0 100x45\n"
           "  line 100,0 350/380 h20 b15\n"
           "  line 100,20 110/380 h20 b15\n");
}

TEST_F(FloatLayoutTest, ARightFloatEndsTheLinesBeforeIt) {
    MarkupElement* root = FloatRoot();
    Float(root, u"float:right;width:100px;height:30px");
    Text(root, u"aaa bbb ccc ddd eee fff");
    Expect(root,
           "DIV 0,0 240x40\n"
           "  DIV 140,0 100x30\n"
           "  line 0,0 110/140 h20 b15\n"
           "  line 0,20 110/140 h20 b15\n",
           "DIV 0,0 480x30\n"
           "  DIV 380,0 100x30\n"
           "  line 0,0 230/380 h20 b15\n");
}

// A right float wider than its room keeps its right edge at the room's
// and sticks out on the left, as a left float sticks out on the right.
TEST_F(FloatLayoutTest, ARightFloatWiderThanItsRoomSticksOutOnTheLeft) {
    MarkupElement* root = FloatRoot();
    Float(root, u"float:right;width:300px;height:30px");
    Expect(root,
           "DIV 0,0 240x30\n"
           "  DIV -60,0 300x30\n",
           "DIV 0,0 480x30\n"
           "  DIV 180,0 300x30\n");
}

// A float wider than its room sticks out of it, and the part that sticks
// out keeps clear of the floats beside the room: at 240 the 220-wide float
// has 140 of room and would cover the other side's float, so it goes below
// it; at 480 it fits in its room. Children are placed from their parent.
TEST_F(FloatLayoutTest, AFloatStickingOutOfItsRoomGoesBelowTheFloatsBesideIt) {
    struct Case {
        const char16_t* beside;
        const char16_t* room;
        const char16_t* wide;
        const char* at240;
        const char* at480;
    };
    const Case cases[] = {
        {u"float:left;width:50px;height:60px", u"margin-left:100px", u"float:right;width:220px;height:10px",
         "DIV 0,0 240x70\n"
         "  DIV 0,0 50x60\n"
         "  P 100,0 140x0\n"
         "    DIV -80,60 220x10\n",
         "DIV 0,0 480x60\n"
         "  DIV 0,0 50x60\n"
         "  P 100,0 380x0\n"
         "    DIV 160,0 220x10\n"},
        {u"float:right;width:50px;height:60px", u"margin-right:100px", u"float:left;width:220px;height:10px",
         "DIV 0,0 240x70\n"
         "  DIV 190,0 50x60\n"
         "  P 0,0 140x0\n"
         "    DIV 0,60 220x10\n",
         "DIV 0,0 480x60\n"
         "  DIV 430,0 50x60\n"
         "  P 0,0 380x0\n"
         "    DIV 0,0 220x10\n"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = FloatRoot();
        Float(root, c.beside);
        Float(Block(root, c.room), c.wide);
        Expect(root, c.at240, c.at480);
    }
}

TEST_F(FloatLayoutTest, FloatsOnBothSidesLeaveTheMiddleToTheLines) {
    MarkupElement* root = FloatRoot();
    Float(root, u"float:left;width:60px;height:20px");
    Float(root, u"float:right;width:80px;height:40px");
    Text(root, u"aaa bbb ccc ddd");
    Expect(root,
           "DIV 0,0 240x40\n"
           "  DIV 0,0 60x20\n"
           "  DIV 160,0 80x40\n"
           "  line 60,0 70/100 h20 b15\n"
           "  line 0,20 70/160 h20 b15\n",
           "DIV 0,0 480x40\n"
           "  DIV 0,0 60x20\n"
           "  DIV 400,0 80x40\n"
           "  line 60,0 150/340 h20 b15\n");
}

TEST_F(FloatLayoutTest, AWordTooWideBesideTheFloatGoesBelowIt) {
    // 140 are left beside the float at 240; the 15-character word needs
    // 150 and starts below the float. At 480 it fits beside it.
    MarkupElement* root = FloatRoot();
    Float(root, u"float:left;width:100px;height:30px");
    Text(root, u"abcdefghijklmno");
    Expect(root,
           "DIV 0,0 240x50\n"
           "  DIV 0,0 100x30\n"
           "  line 0,30 150/240 h20 b15\n",
           "DIV 0,0 480x30\n"
           "  DIV 0,0 100x30\n"
           "  line 100,0 150/380 h20 b15\n");
}

TEST_F(FloatLayoutTest, AFloatInTheMiddleOfALineNarrowsTheLinesAfterIt) {
    // The float comes after "aaa" on the open line: it goes to the line's
    // top, the line's start moves right of it, and the float sits beside
    // the line (reached through it).
    MarkupElement* root = FloatRoot();
    Text(root, u"aaa ");
    Float(root, u"float:left;width:50px;height:40px");
    Text(root, u"bbb ccc ddd eee fff ggg hhh iii");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x40\n"
              "  line 50,0 190/190 h20 b15\n"
              "  line 50,20 150/190 h20 b15\n"
              "  ~DIV 0,0 50x40\n");
}

TEST_F(FloatLayoutTest, AFloatAfterTheLastWordOfALineIsWalked) {
    // Each float follows the last word of its line, with and without a
    // space after it: the walk of the line reaches it (it sits in no list
    // of the container). The first line's walk ends at the paragraph, so
    // the second float is walked once, from its own line.
    for (const char16_t* text : {u"aa", u"aa "}) {
        MarkupElement* root = FloatRoot();
        Text(root, text);
        Float(root, u"float:left;width:50px;height:40px");
        Block(root, u"height:10px;margin:0");
        Text(root, u"bb");
        Float(root, u"float:right;width:30px;height:10px");
        EXPECT_EQ(LayoutAt(root, 240),
                  "DIV 0,0 240x50\n"
                  "  line 50,0 20/190 h20 b15\n"
                  "  P 0,20 240x10\n"
                  "  line 50,30 20/160 h20 b15\n"
                  "  ~DIV 0,0 50x40\n"
                  "  ~DIV 210,30 30x10\n");
        PlaceWalker walker(&tree_);
        ASSERT_EQ(WalkRoot(root, walker), 1);
        EXPECT_EQ(walker.trace, "DIV@0,0 DIV@0,0 P@0,20 DIV@210,30");
    }
}

// A float after the piece that ends its line stands beside that line, and
// only the line's walk reaches it. Each case ends a line in a 0-wide block
// with a 15-wide image or a word (on its own or in an inline element), and
// the float follows it directly or past white space: one text node, or two
// that a comment split, the second collapsed away. The walk stopped at the
// line's end unless one text node stood between, and the float was neither
// painted nor hit. The word after the float goes below it, on a line whose
// walk does not reach the float again.
TEST_F(FloatLayoutTest, AFloatAfterThePieceThatEndsALineIsWalked) {
    struct Case {
        const char* name;
        bool image;
        bool in_inline;
        int spaces;  // white-space text nodes between the piece and the float
    };
    const Case cases[] = {
        {"image, one space", true, false, 1}, {"image, split space", true, false, 2},
        {"image", true, false, 0},            {"word, split space", false, false, 2},
        {"word in an inline", false, true, 0}, {"image in an inline", true, true, 0},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            MarkupElement* holder = Block(root, u"width:0;margin:0");
            MarkupElement* parent = c.in_inline ? Element(kTagSpan, holder, u"display:inline") : holder;
            if (c.image)
                Element(kTagImg, parent, u"width:15px;height:15px");
            else
                Text(parent, u"aa");
            for (int i = 0; i < c.spaces; ++i) Text(holder, u" ");
            Float(holder, u"float:left;width:30px;height:30px");
            Text(holder, u"bb");
            std::string used = c.image ? "15" : "20";
            EXPECT_EQ(LayoutAt(root, width),
                      "DIV 0,0 " + std::to_string(width) +
                          "x70\n"
                          "  P 0,0 0x70\n"
                          "    line 0,0 " + used + "/0 h20 b15\n"
                          "    line 0,50 20/0 h20 b15\n"
                          "    ~DIV 0,20 30x30\n")
                << c.name << " at " << width;
            PlaceWalker walker(&tree_);
            ASSERT_EQ(WalkRoot(root, walker), 1);
            EXPECT_EQ(walker.trace, "DIV@0,0 P@0,0 DIV@0,20") << c.name << " at " << width;
        }
    }
}

TEST_F(FloatLayoutTest, FloatsThatOpenALineAfterABlockOrABreakAreWalked) {
    // The floats come after a block or a line break and white space: they
    // open the next line, whose walk must start at them, not at the words
    // before the block or break (the walk ended there and the floats were
    // never painted, hit or measured). Without either they share the first
    // line.
    struct Case {
        int separator;  // 0 a block, 1 a line break, 2 nothing
        int top;
    };
    for (const Case& c : {Case{0, 30}, Case{1, 20}, Case{2, 0}}) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            Text(root, u"aa ");
            if (c.separator == 0) Block(root, u"height:10px;margin:0");
            if (c.separator == 1) Element(kTagBr, root, u"");
            if (c.separator != 2) Text(root, u" ");
            Float(root, u"float:left;width:30px;height:30px");
            Text(root, u" ");
            Float(root, u"float:right;width:30px;height:30px");
            Text(root, u" ");
            std::string dump = LayoutAt(root, width);
            std::string top = std::to_string(c.top);
            std::string right = std::to_string(width - 30) + "," + top;
            EXPECT_NE(dump.find("  ~DIV 0," + top + " 30x30\n  ~DIV " + right + " 30x30\n"), std::string::npos)
                << c.separator << " at " << width << "\n" << dump;
            PlaceWalker walker(&tree_);
            ASSERT_EQ(WalkRoot(root, walker), 1);
            std::string block = c.separator == 0 ? " P@0,20" : "";
            EXPECT_EQ(walker.trace, "DIV@0,0" + block + " DIV@0," + top + " DIV@" + right) << c.separator;
        }
    }
}

TEST_F(FloatLayoutTest, ClearMovesABlockBelowTheFloatsOfItsSide) {
    MarkupElement* root = FloatRoot();
    Float(root, u"float:left;width:50px;height:30px");
    Float(root, u"float:right;width:50px;height:60px");
    Text(Block(root, u"clear:left"), u"left");
    Text(Block(root, u"clear:both"), u"both");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x80\n"
              "  DIV 0,0 50x30\n"
              "  DIV 190,0 50x60\n"
              "  P 0,30 240x20\n"
              "    line 0,0 40/190 h20 b15\n"
              "  P 0,60 240x20\n"
              "    line 0,0 40/240 h20 b15\n");
}

TEST_F(FloatLayoutTest, ABlockThatStartsAFormattingContextNarrowsBesideAFloat) {
    // The plain block runs under the float (its lines narrow); the block
    // with overflow: hidden stands beside the float, narrowed.
    MarkupElement* root = FloatRoot();
    Float(root, u"float:left;width:100px;height:60px");
    Text(Block(root, u""), u"plain");
    Text(Block(root, u"overflow:hidden"), u"own");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x60\n"
              "  DIV 0,0 100x60\n"
              "  P 0,0 240x20\n"
              "    line 100,0 50/140 h20 b15\n"
              "  P 100,20 140x20\n"
              "    line 0,0 30/140 h20 b15\n");
}

TEST_F(FloatLayoutTest, ABlockThatStartsAFormattingContextGrowsAroundItsFloats) {
    MarkupElement* root = FloatRoot();
    MarkupElement* box = Block(root, u"overflow:hidden");
    Float(box, u"float:left;width:50px;height:70px");
    Text(box, u"short");
    Text(Block(root, u""), u"after");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x90\n"
              "  P 0,0 240x70\n"
              "    DIV 0,0 50x70\n"
              "    line 50,0 50/190 h20 b15\n"
              "  P 0,70 240x20\n"
              "    line 0,0 50/240 h20 b15\n");
}

TEST_F(FloatLayoutTest, AKeptBlockKeepsItsFloatsInForce) {
    // Laid out again without changes, the block keeps its layout and its
    // float still narrows the lines of the block after it.
    MarkupElement* root = FloatRoot();
    MarkupElement* holder = Block(root, u"");
    Float(holder, u"float:left;width:100px;height:50px");
    Text(holder, u"one");
    Text(Block(root, u""), u"two");
    const std::string expected =
        "DIV 0,0 240x50\n"
        "  P 0,0 240x20\n"
        "    DIV 0,0 100x50\n"
        "    line 100,0 30/140 h20 b15\n"
        "  P 0,20 240x20\n"
        "    line 100,0 30/140 h20 b15\n";
    EXPECT_EQ(LayoutAt(root, 240), expected);
    EXPECT_EQ(Relayout(root), expected);
}

TEST_F(FloatLayoutTest, AnImageLaidOutAsABlockOrAFloatIsHeldByItsContainer) {
    // An image 15 high as a block in a bordered block, as a float in a
    // float and as a float in a block that starts a formatting context:
    // each container ends below it, when first laid out and when laid out
    // again after the image changed (its picture arriving). The containers
    // stayed 6 high (their borders) and the text after ran over the image.
    struct Case {
        const char16_t* holder;
        const char16_t* image;
        // The holder's width, "" for the page's.
        const char* holder_width;
        const char* after;
    };
    const Case cases[] = {
        {u"border:3px solid", u"display:block", "", "  P 0,21 "},
        {u"float:left;width:100px;border:3px solid", u"float:left", "106", "  P 0,0 "},
        {u"overflow:hidden;border:3px solid", u"float:left", "", "  P 0,21 "},
    };
    for (const Case& c : cases) {
        for (int width : {240, 480}) {
            MarkupElement* root = FloatRoot();
            MarkupElement* image =
                Element(kTagImg, Block(root, c.holder), std::u16string(c.image) + u";width:15px;height:15px");
            Text(Block(root, u""), u"after");
            std::string holder_width = *c.holder_width ? c.holder_width : std::to_string(width);
            std::string expected = "  P 0,0 " + holder_width + "x21\n    IMG 3,3 15x15\n" + c.after;
            std::string first = LayoutAt(root, width);
            EXPECT_NE(first.find(expected), std::string::npos) << first;
            image->MarkDirty(&tree_, true, true);
            std::string again = Relayout(root);
            EXPECT_NE(again.find(expected), std::string::npos) << again;
        }
    }
}

}  // namespace
}  // namespace velka
