#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "layout/boxes/block_box.h"
#include "layout/boxes/text_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/walkers/text_collect_walker.h"
#include "style/fonts/style_table.h"
#include "test_document.h"

namespace velka {
namespace {

// The documents are set in DejaVu Sans Mono at 16 pixels with a line height
// of 20: every character is 10 wide and the font's ascent and descent are
// 15 and 4, so a line of text is 20 high with its baseline at
// 15 + (20 - 15 - 4) / 2 = 15. The dumps give each block as "TAG x,y
// widthxheight" (x and y in its container) and each line as "line x,y
// used/available hH bB", x moved by text-align, used without trailing
// white space.
class DocumentLayoutTableTest : public DocumentLayoutTest {
protected:
    void SetUp() override {
        DocumentLayoutTest::SetUp();
        ASSERT_EQ(CharWidth(16), 10) << "the expected dumps assume 10-pixel characters";
    }
    MarkupElement* Root() { return Element(kTagDiv, nullptr, kRoot); }
    MarkupElement* Block(MarkupElement* parent, const std::u16string& style, const std::u16string& text) {
        MarkupElement* block = Element(kTagP, parent, u"display:block;font-family:monospace;font-size:16px;" + style);
        if (!text.empty()) Text(block, text);
        return block;
    }
    // Lays the root out at 240 and at 480 pixels and compares both dumps.
    void Expect(MarkupElement* root, const std::string& at240, const std::string& at480) {
        EXPECT_EQ(Layout(root, 240), at240);
        EXPECT_EQ(Layout(root, 480), at480);
    }
};

TEST_F(DocumentLayoutTableTest, TextWrapsAtSpacesIntoLinesOfTheWidth) {
    // A word goes on the line when it fits before the right edge; the space
    // after the last word of a line may hang over it.
    MarkupElement* root = Root();
    Text(root, u"one two three four five six seven eight nine ten eleven twelve");
    Expect(root,
           "DIV 0,0 240x60\n"
           "  line 0,0 230/240 h20 b15\n"   // one two three four five
           "  line 0,20 240/240 h20 b15\n"  // six seven eight nine ten
           "  line 0,40 130/240 h20 b15\n",  // eleven twelve
           "DIV 0,0 480x40\n"
           "  line 0,0 480/480 h20 b15\n"  // one ... ten: 48 characters
           "  line 0,20 130/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, SiblingMarginsCollapseToTheLarger) {
    // P1 ends with a margin of 20 and P2 starts with 15: 20 between them.
    // P1's top margin collapses through the root, which moves down by it.
    MarkupElement* root = Root();
    Block(root, u"margin:10px 0 20px 0", u"aaa");
    Block(root, u"margin:15px 0 0 0", u"bbb");
    Expect(root,
           "DIV 0,10 240x60\n"
           "  P 0,0 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  P 0,40 240x20\n"
           "    line 0,0 30/240 h20 b15\n",
           "DIV 0,10 480x60\n"
           "  P 0,0 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  P 0,40 480x20\n"
           "    line 0,0 30/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, AFirstChildsMarginCollapsesWithItsParents) {
    // The root's top padding keeps margins inside it. The DIV's margin of 8
    // and its first child's of 12 collapse to 12 above the DIV; the child
    // sits at the DIV's top. A bottom border keeps the last child's margin
    // inside the DIV: 20 + 6.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";padding-top:1px");
    MarkupElement* div = Element(kTagDiv, root, u"display:block;margin-top:8px;border-bottom:2px solid");
    Block(div, u"margin:12px 0 6px 0", u"x");
    Expect(root,
           "DIV 0,0 240x41\n"
           "  DIV 0,13 240x28\n"
           "    P 0,0 240x20\n"
           "      line 0,0 10/240 h20 b15\n",
           "DIV 0,0 480x41\n"
           "  DIV 0,13 480x28\n"
           "    P 0,0 480x20\n"
           "      line 0,0 10/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, AnEmptyBlocksMarginsCollapseThroughIt) {
    // 5 below P1, 10 and 20 around the empty DIV: one gap of 20. The empty
    // block sits 10 below P1 and reaches 10 back up (a height of -10), so
    // that what follows starts 20 below P1.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";padding-top:1px");
    Block(root, u"margin-bottom:5px", u"aaa");
    Element(kTagDiv, root, u"display:block;margin:10px 0 20px 0");
    Block(root, u"", u"bbb");
    Expect(root,
           "DIV 0,0 240x61\n"
           "  P 0,1 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  DIV 0,31 240x-10\n"
           "  P 0,41 240x20\n"
           "    line 0,0 30/240 h20 b15\n",
           "DIV 0,0 480x61\n"
           "  P 0,1 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  DIV 0,31 480x-10\n"
           "  P 0,41 480x20\n"
           "    line 0,0 30/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, MarginsAroundAnEmptyBlockCollapseIntoOne) {
    // 5 below P1, nothing on the empty DIV, 15 above P2: one gap of 15, as
    // if the DIV were not there.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";padding-top:1px");
    Block(root, u"margin-bottom:5px", u"aaa");
    Element(kTagDiv, root, u"display:block");
    Block(root, u"margin-top:15px", u"bbb");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x56\n"
              "  P 0,1 240x20\n"
              "    line 0,0 30/240 h20 b15\n"
              "  DIV 0,26 240x-5\n"
              "  P 0,36 240x20\n"
              "    line 0,0 30/240 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, AllMarginsThroughAnEmptyBlockMakeOneGapOfTheLargest) {
    // 15 below P1, 10 and 20 around the empty DIV, none above P2: a gap of
    // 20. An empty first child of Q, whose margin passes up through Q's
    // top, leaves Q's P right at Q's top.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";padding-top:1px");
    Block(root, u"margin-bottom:15px", u"aaa");
    Element(kTagDiv, root, u"display:block;margin:10px 0 20px 0");
    Block(root, u"", u"bbb");
    MarkupElement* q = Element(kTagDiv, root, u"display:block");
    Element(kTagDiv, q, u"display:block;margin-top:30px");
    Block(q, u"", u"ccc");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x111\n"
              "  P 0,1 240x20\n"
              "    line 0,0 30/240 h20 b15\n"
              "  DIV 0,36 240x-15\n"
              "  P 0,41 240x20\n"
              "    line 0,0 30/240 h20 b15\n"
              "  DIV 0,91 240x20\n"
              "    DIV 0,0 240x0\n"
              "    P 0,0 240x20\n"
              "      line 0,0 30/240 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, PercentageHeightsTakeTheirPartOfTheContainersHeight) {
    // Q is 100 high with 10 of padding: P takes half of its content height.
    // Inside the auto-height DIV, 50% is auto: that P is as high as its line.
    MarkupElement* root = Root();
    MarkupElement* q = Element(kTagDiv, root, u"display:block;height:100px;padding:5px 0");
    Block(q, u"height:50%", u"aaa");
    Block(q, u"height:20%;border:2px solid;padding:3px 0", u"bbb");
    MarkupElement* open = Element(kTagDiv, root, u"display:block");
    Block(open, u"height:50%", u"ccc");
    std::string dump = Layout(root, 240);
    EXPECT_NE(dump.find("  DIV 0,0 240x110\n    P 0,5 240x50\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("    P 0,55 240x30\n"), std::string::npos) << "20 of content, 3 and 2 on each side\n" << dump;
    EXPECT_NE(dump.find("  DIV 0,110 240x20\n    P 0,0 240x20\n"), std::string::npos) << dump;
}

TEST_F(DocumentLayoutTableTest, NegativeMarginsCollapseWithPositiveOnes) {
    // 20 below P1 and -5 above P2 give 15; -30 above P3 against P2's 0
    // gives -30: P3 overlaps P2 and the root ends at P3's bottom.
    MarkupElement* root = Element(kTagDiv, nullptr, std::u16string(kRoot) + u";padding-top:1px");
    Block(root, u"margin-bottom:20px", u"aaa");
    Block(root, u"margin-top:-5px", u"bbb");
    Block(root, u"margin-top:-30px", u"ccc");
    Expect(root,
           "DIV 0,0 240x46\n"
           "  P 0,1 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  P 0,36 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  P 0,26 240x20\n"
           "    line 0,0 30/240 h20 b15\n",
           "DIV 0,0 480x46\n"
           "  P 0,1 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  P 0,36 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  P 0,26 480x20\n"
           "    line 0,0 30/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, TextAlignMovesLinesByTheirFreeWidth) {
    // "aa bb" is 50 wide; justify leaves a last line where it starts.
    MarkupElement* root = Root();
    for (const char16_t* align : {u"left", u"right", u"center", u"justify"})
        Block(root, std::u16string(u"text-align:") + align, u"aa bb");
    Expect(root,
           "DIV 0,0 240x80\n"
           "  P 0,0 240x20\n"
           "    line 0,0 50/240 h20 b15\n"
           "  P 0,20 240x20\n"
           "    line 190,0 50/240 h20 b15\n"
           "  P 0,40 240x20\n"
           "    line 95,0 50/240 h20 b15\n"
           "  P 0,60 240x20\n"
           "    line 0,0 50/240 h20 b15\n",
           "DIV 0,0 480x80\n"
           "  P 0,0 480x20\n"
           "    line 0,0 50/480 h20 b15\n"
           "  P 0,20 480x20\n"
           "    line 430,0 50/480 h20 b15\n"
           "  P 0,40 480x20\n"
           "    line 215,0 50/480 h20 b15\n"
           "  P 0,60 480x20\n"
           "    line 0,0 50/480 h20 b15\n");
}

// "word@x,y" for words of three characters and a space, the first at x.
std::string ThreeLetterWords(const std::vector<std::string>& words, int x, int y) {
    std::string out;
    for (const std::string& word : words) {
        out += (out.empty() ? "" : " ") + word + "@" + std::to_string(x) + "," + std::to_string(y);
        x += 40;
    }
    return out;
}

TEST_F(DocumentLayoutTableTest, AlignedLinesCountTheSpaceThatEndsThemAsFree) {
    // "aaa ... ggg" is 27 characters. At 240 the first line takes six words
    // (230 and a hanging space), leaving 10 free: right-aligned its words
    // end at the right edge, centred it moves by 5. The words are walked
    // where the lines put them.
    MarkupElement* root = Root();
    const std::u16string text = u"aaa bbb ccc ddd eee fff ggg";
    const std::vector<std::string> six = {"aaa", "bbb", "ccc", "ddd", "eee", "fff"};
    std::vector<std::string> seven = six;
    seven.push_back("ggg");
    Block(root, u"text-align:right", text);
    Block(root, u"text-align:center", text);
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x80\n"
              "  P 0,0 240x40\n"
              "    line 10,0 230/240 h20 b15\n"
              "    line 210,20 30/240 h20 b15\n"
              "  P 0,40 240x40\n"
              "    line 5,0 230/240 h20 b15\n"
              "    line 105,20 30/240 h20 b15\n");
    EXPECT_EQ(WalkWords(root), ThreeLetterWords(six, 10, 15) + " " + ThreeLetterWords({"ggg"}, 210, 35) + " " +
                                   ThreeLetterWords(six, 5, 55) + " " + ThreeLetterWords({"ggg"}, 105, 75));
    EXPECT_EQ(Layout(root, 480),
              "DIV 0,0 480x40\n"
              "  P 0,0 480x20\n"
              "    line 210,0 270/480 h20 b15\n"
              "  P 0,20 480x20\n"
              "    line 105,0 270/480 h20 b15\n");
    EXPECT_EQ(WalkWords(root), ThreeLetterWords(seven, 210, 15) + " " + ThreeLetterWords(seven, 105, 35));
}

TEST_F(DocumentLayoutTableTest, WhiteSpaceModesKeepOrCollapseSpacesAndBreaks) {
    // pre keeps both spaces and breaks at the line feed; nowrap keeps 29
    // characters on one line past the width; normal collapses the run of
    // spaces and wraps.
    MarkupElement* root = Root();
    Block(root, u"white-space:pre", u"a  b\ncc");
    Block(root, u"white-space:nowrap", u"aaaa bbbb cccc dddd eeee ffff");
    Block(root, u"", u"aaaa    bbbb cccc dddd eeee ffff");
    Expect(root,
           "DIV 0,0 240x100\n"
           "  P 0,0 240x40\n"
           "    line 0,0 40/240 h20 b15\n"
           "    line 0,20 20/240 h20 b15\n"
           "  P 0,40 240x20\n"
           "    line 0,0 290/240 h20 b15\n"
           "  P 0,60 240x40\n"
           "    line 0,0 240/240 h20 b15\n"
           "    line 0,20 40/240 h20 b15\n",
           "DIV 0,0 480x80\n"
           "  P 0,0 480x40\n"
           "    line 0,0 40/480 h20 b15\n"
           "    line 0,20 20/480 h20 b15\n"
           "  P 0,40 480x20\n"
           "    line 0,0 290/480 h20 b15\n"
           "  P 0,60 480x20\n"
           "    line 0,0 290/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, ABrEndsItsLineAndTwoInARowLeaveAnEmptyLine) {
    // "aaa" ends at the first BR, whose marker stands where the next line
    // starts (20); the second BR finds no line before it and moves a line
    // height further (40). "bbb" follows there; a BR at the end of the
    // paragraph adds nothing below its last line. CLEAR and page breaks
    // play no part outside paged layout (kind 1).
    MarkupElement* root = Root();
    MarkupElement* p = Block(root, u"", u"aaa");
    Element(kTagBr, p, u"");
    Element(kTagBr, p, u"");
    Text(p, u"bbb ccc");
    Element(kTagBr, p, u"");
    MarkupElement* q = Block(root, u"width:40px", u"dd ee");
    Element(kTagBr, q, u"");
    Text(q, u"ff");
    std::string second =
        "  P 0,60 40x60\n"
        "    line 0,0 20/40 h20 b15\n"  // dd ee wraps in 40
        "    line 0,20 20/40 h20 b15\n"
        "    br 40 kind 1\n"
        "    line 0,40 20/40 h20 b15\n";
    Expect(root,
           "DIV 0,0 240x120\n"
           "  P 0,0 240x60\n"
           "    line 0,0 30/240 h20 b15\n"
           "    br 20 kind 1\n"
           "    br 40 kind 1\n"
           "    line 0,40 70/240 h20 b15\n"
           "    br 60 kind 1\n" +
               second,
           "DIV 0,0 480x120\n"
           "  P 0,0 480x60\n"
           "    line 0,0 30/480 h20 b15\n"
           "    br 20 kind 1\n"
           "    br 40 kind 1\n"
           "    line 0,40 70/480 h20 b15\n"
           "    br 60 kind 1\n" +
               second);
    // Each line's walk ends at its BR.
    EXPECT_EQ(WalkWords(root), "aaa@0,15 bbb@0,55 ccc@40,55 dd@0,75 ee@0,95 ff@0,115");
}

TEST_F(DocumentLayoutTableTest, OnASmallScreenAnEmptyLineTakesNoHeight) {
    // In layout modes 1 and 2 the second BR ends an empty line that adds no
    // height: both markers stand at 20 and "bbb" follows at once; mode 3
    // keeps the empty line.
    auto page = [this] {
        MarkupElement* root = Root();
        MarkupElement* p = Block(root, u"", u"aaa");
        Element(kTagBr, p, u"");
        Element(kTagBr, p, u"");
        Text(p, u"bbb");
        return root;
    };
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document_ = &document;
    for (int mode : {1, 2}) {
        document.mode = mode;
        EXPECT_EQ(Layout(page(), 240),
                  "DIV 0,0 240x40\n"
                  "  P 0,0 240x40\n"
                  "    line 0,0 30/240 h20 b15\n"
                  "    br 20 kind 1\n"
                  "    br 20 kind 1\n"
                  "    line 0,20 30/240 h20 b15\n")
            << "mode " << mode;
    }
    document.mode = 3;
    EXPECT_EQ(Layout(page(), 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x60\n"
              "    line 0,0 30/240 h20 b15\n"
              "    br 20 kind 1\n"
              "    br 40 kind 1\n"
              "    line 0,40 30/240 h20 b15\n");
    document_ = nullptr;
}

TEST_F(DocumentLayoutTableTest, TheTextOfABrIsALineEnd) {
    MarkupElement* root = Root();
    MarkupElement* p = Block(root, u"", u"");
    MarkupElement* first = Text(p, u"aaa");
    Element(kTagBr, p, u"");
    MarkupElement* second = Text(p, u"bbb");
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    char16_t buffer[16] = {};
    TextCollectWalker walker(nullptr, {first, first->Text(), 0, 0, 0, false},
                             {second, second->Text() + second->TextLength(), 0, -1, 0, false}, buffer, 16);
    walker.Context().tree = &tree_;
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_EQ(std::u16string(buffer, walker.Count()), u"aaa\r\nbbb");
}

TEST_F(DocumentLayoutTableTest, LongWordsOverflowUnlessTheyMayBreak) {
    // 30 characters: at 240 the word overflows whole, or with breaking on
    // is split after the 24 characters that fit.
    MarkupElement* root = Root();
    Block(root, u"", u"abcdefghijklmnopqrstuvwxyz0123");
    Expect(root,
           "DIV 0,0 240x20\n"
           "  P 0,0 240x20\n"
           "    line 0,0 300/240 h20 b15\n",
           "DIV 0,0 480x20\n"
           "  P 0,0 480x20\n"
           "    line 0,0 300/480 h20 b15\n");
    break_long_words_ = true;
    Expect(root,
           "DIV 0,0 240x40\n"
           "  P 0,0 240x40\n"
           "    line 0,0 240/240 h20 b15\n"
           "    line 0,20 60/240 h20 b15\n",
           "DIV 0,0 480x20\n"
           "  P 0,0 480x20\n"
           "    line 0,0 300/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, ASoftHyphenIsAnInvisibleBreak) {
    // "aaaa-bbbb cc" with a soft hyphen: in 90 the halves join (80) and cc
    // wraps; in 70 the line breaks at the hyphen.
    MarkupElement* root = Root();
    Block(root, u"width:90px", u"aaaa\u00ADbbbb cc");
    Block(root, u"width:70px", u"aaaa\u00ADbbbb cc");
    std::string dump =
        "  P 0,0 90x40\n"
        "    line 0,0 80/90 h20 b15\n"
        "    line 0,20 20/90 h20 b15\n"
        "  P 0,40 70x40\n"
        "    line 0,0 40/70 h20 b15\n"
        "    line 0,20 70/70 h20 b15\n";
    Expect(root, "DIV 0,0 240x80\n" + dump, "DIV 0,0 480x80\n" + dump);
}

TEST_F(DocumentLayoutTableTest, ALargerFontRaisesTheBaselineAndTheLine) {
    // The 32-pixel face has characters 19 wide, ascent 30 and descent 8; in
    // a line height of 40 its text stands 31 above and 9 below the baseline,
    // so the line (20 high, baseline 15, before it) becomes 40 high with
    // its baseline at 31. "aa BB cc" is 20 + 10 + 38 + 10 + 20 wide.
    ASSERT_EQ(CharWidth(32), 19);
    MarkupElement* root = Root();
    MarkupElement* p = Block(root, u"", u"aa ");
    MarkupElement* span = Element(kTagSpan, p, u"font-family:monospace;font-size:32px;line-height:40px");
    Text(span, u"BB");
    Text(p, u" cc");
    Expect(root,
           "DIV 0,0 240x40\n"
           "  P 0,0 240x40\n"
           "    line 0,0 98/240 h40 b31\n",
           "DIV 0,0 480x40\n"
           "  P 0,0 480x40\n"
           "    line 0,0 98/480 h40 b31\n");
}

TEST_F(DocumentLayoutTableTest, TextOfLineHeightZeroStandsHalfItsFontAboveTheLine) {
    // At line-height 0 the 16-pixel text (ascent 15, descent 4) stands
    // 15 + (0 - 19) / 2 = 6 above the baseline and 6 below it: each line is
    // 0 high with its baseline 6 below its top, so the glyphs reach from 9
    // above the line to 10 below it. Two words 30 wide make two lines at
    // one place; the paragraph after starts where they do. A span of the
    // 8-pixel face (ascent 8, descent 2) at line-height 0 stands 3 above
    // and 3 below its baseline: its line keeps the baseline at 6 and
    // reaches 3 below it. (The lines were 0 high with the baseline at the
    // top, the text 6 pixels too high.)
    ASSERT_EQ(CharWidth(8), 5);
    MarkupElement* root = Root();
    Block(root, u"line-height:0;width:30px", u"aa bb");
    MarkupElement* mixed = Block(root, u"line-height:0", u"cc ");
    Text(Element(kTagSpan, mixed, u"font-family:monospace;font-size:8px"), u"dd");
    Block(root, u"", u"ee");
    Expect(root,
           "DIV 0,0 240x23\n"
           "  P 0,0 30x0\n"
           "    line 0,0 20/30 h0 b6\n"
           "    line 0,0 20/30 h0 b6\n"
           "  P 0,0 240x3\n"
           "    line 0,0 40/240 h3 b6\n"
           "  P 0,3 240x20\n"
           "    line 0,0 20/240 h20 b15\n",
           "DIV 0,0 480x23\n"
           "  P 0,0 30x0\n"
           "    line 0,0 20/30 h0 b6\n"
           "    line 0,0 20/30 h0 b6\n"
           "  P 0,0 480x3\n"
           "    line 0,0 40/480 h3 b6\n"
           "  P 0,3 480x20\n"
           "    line 0,0 20/480 h20 b15\n");
    EXPECT_NE(WalkWords(root).find("aa@0,6 bb@0,6 cc@0,6 "), std::string::npos);
}

TEST_F(DocumentLayoutTableTest, ASmallerFontWithALargeLineHeightDeepensTheLine) {
    // The 8-pixel face has characters 5 wide, ascent 8 and descent 2: in
    // the inherited line height of 20 its text stands 8 + (20 - 8 - 2) / 2
    // = 13 above the baseline and 7 below it. The paragraph's strut stands
    // 15 above and 5 below, so the line keeps its baseline at 15 and
    // reaches 7 below it: 22 high. "aa bb cc" is 20 + 10 + 10 + 10 + 20.
    ASSERT_EQ(CharWidth(8), 5);
    MarkupElement* root = Root();
    MarkupElement* p = Block(root, u"", u"aa ");
    Text(Element(kTagSpan, p, u"font-family:monospace;font-size:8px"), u"bb");
    Text(p, u" cc");
    Expect(root,
           "DIV 0,0 240x22\n"
           "  P 0,0 240x22\n"
           "    line 0,0 70/240 h22 b15\n",
           "DIV 0,0 480x22\n"
           "  P 0,0 480x22\n"
           "    line 0,0 70/480 h22 b15\n");
}

TEST_F(DocumentLayoutTableTest, TheFirstLineIsLaidOutWithItsOwnProperties) {
    // The first line is set at 32 pixels (19 a character) in a line height
    // of 40 (baseline 30 + (40 - 30 - 8) / 2 = 31): at 240 it holds "aa bb
    // cc dd" (11 characters, 209), at 480 eight words (23, 437). The pass
    // then starts again after it and the rest is set at 16 pixels.
    AddSheet(u"p::first-line { font-size: 32px; line-height: 40px }");
    MarkupElement* root = Root();
    Text(Element(kTagP, root, u"display:block"), u"aa bb cc dd ee ff gg hh ii jj");
    Expect(root,
           "DIV 0,0 240x60\n"
           "  P 0,0 240x60\n"
           "    line 0,0 209/240 h40 b31\n"
           "    line 0,40 170/240 h20 b15\n",
           "DIV 0,0 480x60\n"
           "  P 0,0 480x60\n"
           "    line 0,0 437/480 h40 b31\n"
           "    line 0,40 50/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, ASecondPassAtTheSameWidthGivesTheSameBoxes) {
    MarkupElement* root = Root();
    Block(root, u"margin:10px 0", u"one two three four five six seven");
    Block(root, u"text-align:center", u"eight nine");
    std::string narrow = Layout(root, 240);
    EXPECT_EQ(Relayout(root), narrow);
    std::string wide = Layout(root, 480);
    EXPECT_NE(wide, narrow);
    EXPECT_EQ(Relayout(root), wide);
}

// The first line of a block's container.
Line* FirstLine(MarkupElement* block) {
    auto* box = static_cast<BlockBox*>(block->GetLayoutBox());
    ContainerContent* container = box ? box->GetContainer() : nullptr;
    for (ListLink* link = container ? container->Entries().First() : nullptr; link; link = link->Next())
        if (static_cast<VerticalLayoutElement*>(link)->IsLine()) return static_cast<Line*>(link);
    return nullptr;
}

TEST_F(DocumentLayoutTableTest, ARelayoutAfterOneChangedTextKeepsTheBlocksThatStayed) {
    // Each first line gets a mark in a field the layout rewrites whenever
    // it makes the line: a block laid out again loses it, a kept block's
    // lines keep it. Changing P2's text to one of the same size lays only
    // P2 out again; a text that takes a second line moves P3, which is then
    // laid out again too. Either relayout gives the boxes a fresh layout of
    // the same tree gives.
    constexpr std::uint32_t kMark = 0x5a5;
    MarkupElement* root = Root();
    MarkupElement* p1 = Block(root, u"", u"aaa bbb");
    MarkupElement* p2 = Block(root, u"", u"ccc");
    MarkupElement* p3 = Block(root, u"", u"ddd eee");
    MarkupElement* text = Text(p2, u"");
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    auto mark = [&] {
        for (MarkupElement* p : {p1, p2, p3}) {
            ASSERT_NE(FirstLine(p), nullptr);
            FirstLine(p)->overflow = kMark;
        }
    };
    auto kept = [&](MarkupElement* p) { return FirstLine(p) && FirstLine(p)->overflow == kMark; };
    // A text change as the tree reports it: the node's box scans its words
    // again and the node is marked for the reflow.
    auto change = [&](const std::u16string& words) {
        ASSERT_EQ(text->SetText(words.data(), static_cast<int>(words.size())), 0);
        ASSERT_EQ(text->GetLayoutBox()->InvalidateText(), 1);
        text->MarkDirty(&tree_, true, true);
    };

    mark();
    change(u" xyz");
    std::string same = Relayout(root);
    EXPECT_TRUE(kept(p1));
    EXPECT_FALSE(kept(p2));
    EXPECT_TRUE(kept(p3));
    EXPECT_EQ(same, Layout(root, 240));

    mark();
    change(std::u16string(u" ") + std::u16string(30, u'x'));
    std::string longer = Relayout(root);
    EXPECT_TRUE(kept(p1));
    EXPECT_FALSE(kept(p2));
    EXPECT_FALSE(kept(p3)) << "P3 moved down a line";
    EXPECT_EQ(longer, Layout(root, 240));
    EXPECT_NE(longer, same);
}

TEST_F(DocumentLayoutTableTest, AShorterTextIsScannedAgainEvenUnreported) {
    // The kept words of "aaaa bbbb" would reach past the end of "cc".
    MarkupElement* root = Root();
    MarkupElement* text = Text(Block(root, u"", u""), u"aaaa bbbb");
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    ASSERT_EQ(text->SetText(u"cc", 2), 0);
    text->MarkDirty(&tree_, true, true);
    EXPECT_EQ(Relayout(root),
              "DIV 0,0 240x20\n"
              "  P 0,0 240x20\n"
              "    line 0,0 20/240 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, InPagedLayoutWidowsAndOrphansChooseWhereAPageMayBreak) {
    // Five lines of "aaaaaaaaa" (90 wide in 100): with widows and orphans
    // 2 only the third line is marked; with orphans 3 none.
    MarkupElement* root = Root();
    MarkupElement* two = Block(root, u"width:100px", u"aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    MarkupElement* three = Block(root, u"width:100px;orphans:3", u"aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa aaaaaaaaa");
    auto marks = [](MarkupElement* block) {
        std::string out;
        for (Line* line = FirstLine(block); line; line = static_cast<Line*>(line->Next()))
            out += line->BreakAllowedBefore() ? '+' : '-';
        return out;
    };
    pass_mode_ = kPassPaged;
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    EXPECT_EQ(marks(two), "--+--");
    EXPECT_EQ(marks(three), "-----");
}

// The word font numbers of a text node's box.
std::vector<int> WordFonts(MarkupElement* text) {
    std::vector<int> fonts;
    auto* box = static_cast<TextBox*>(text->GetLayoutBox());
    for (int i = 0; box && i < box->WordCount(); ++i) fonts.push_back(box->GetWords()[i].FontNumber());
    return fonts;
}

TEST_F(DocumentLayoutTest, WordsKeepAFaceThatShowsThem) {
    // Text in a family whose face covers its letters, accents and
    // punctuation is measured in that face; only a character outside the
    // face (here Hiragana, which DejaVu Sans Mono lacks) takes another.
    int serif = fonts_.styles->GetGenericFamilyFont(kFamilySerif);
    int mono = fonts_.styles->FindFontNumber(u"DejaVu Sans Mono");
    ASSERT_GE(serif, 0);
    ASSERT_NE(serif, mono);
    MarkupElement* root = Element(kTagDiv, nullptr, u"display:block;font-family:serif;font-size:16px");
    MarkupElement* p = Element(kTagP, root, u"display:block");
    MarkupElement* latin = Text(p, u"caf\u00e9 \u2014 \u201cquoted\u201d it\u2019s");
    MarkupElement* q = Element(kTagP, root, u"display:block;font-family:monospace");
    MarkupElement* mixed = Text(q, u"ab \u3042\u3044");
    ASSERT_NE(Layout(root, 240).rfind("status", 0), 0u);
    EXPECT_EQ(WordFonts(latin), std::vector<int>(4, serif));
    // Each Hiragana letter is a word of its own.
    std::vector<int> fonts = WordFonts(mixed);
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0], mono);
    EXPECT_NE(fonts[1], mono);
    EXPECT_EQ(fonts[2], fonts[1]);
}

TEST_F(DocumentLayoutTableTest, ABlockWithoutASizeTakesItsParents) {
    // P names only its family: its text is set at the root's 16 pixels
    // (10 a character), as is the text of a P with no style at all.
    MarkupElement* root = Root();
    Text(Element(kTagP, root, u"display:block;font-family:monospace"), u"abc");
    Text(Element(kTagP, root, u"display:block"), u"abcd");
    Expect(root,
           "DIV 0,0 240x40\n"
           "  P 0,0 240x20\n"
           "    line 0,0 30/240 h20 b15\n"
           "  P 0,20 240x20\n"
           "    line 0,0 40/240 h20 b15\n",
           "DIV 0,0 480x40\n"
           "  P 0,0 480x20\n"
           "    line 0,0 30/480 h20 b15\n"
           "  P 0,20 480x20\n"
           "    line 0,0 40/480 h20 b15\n");
}

TEST_F(DocumentLayoutTableTest, ContentCutOffByAHeightOrAMaximumHeightOverflowsTheBlock) {
    // Each P keeps the height it is given; its line of text reaches 20
    // below its top all the same, as its overflow, which the page's extent
    // and painting take in.
    MarkupElement* root = Root();
    MarkupElement* fixed = Block(root, u"height:5px", u"aaa");
    MarkupElement* limited = Block(root, u"height:100px;max-height:0", u"bbb");
    MarkupElement* kept = Block(root, u"max-height:30px", u"ccc");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x25\n"
              "  P 0,0 240x5\n"
              "    line 0,0 30/240 h20 b15\n"
              "  P 0,5 240x0\n"
              "    line 0,0 30/240 h20 b15\n"
              "  P 0,5 240x20\n"
              "    line 0,0 30/240 h20 b15\n");
    for (MarkupElement* block : {fixed, limited}) {
        auto* box = static_cast<BlockBox*>(block->GetLayoutBox());
        ASSERT_NE(box, nullptr);
        EXPECT_GE(box->GetOverflowExtent().height, 20) << "the cut-off text is the block's overflow";
    }
    EXPECT_EQ(static_cast<BlockBox*>(kept->GetLayoutBox())->GetOverflowExtent().height, 20)
        << "a maximum the content stays within cuts nothing";
}

}  // namespace
}  // namespace velka
