#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "document_fixture.h"
#include "render/device/text_transform.h"

namespace velka {
namespace {

// The documents are set in DejaVu Sans Mono at 16 pixels with a line height
// of 20: every character is 10 wide and a line's baseline is at 15.
// Writes each word down as the paint walk draws it: its text transformed
// by the draw flags the text box gives it.
class DrawnWordWalker : public WordWalker {
public:
    using WordWalker::WordWalker;
    void VisitText(LayoutBox* text_box, const CascadedProps& props, const TextWord& word) override {
        std::vector<char16_t> drawn(static_cast<std::size_t>(word.length) + 1);
        TransformText(word.text, drawn.data(), word.length, word.text_flags);
        TextWord shown = word;
        shown.text = drawn.data();
        WordWalker::VisitText(text_box, props, shown);
    }
};

class TextShapingTest : public DocumentLayoutTest {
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
    std::string DrawnWords(MarkupElement* root) {
        DrawnWordWalker walker(&tree_);
        int answer = WalkRoot(root, walker);
        if (answer != 1) return "walk answered " + std::to_string(answer);
        return walker.trace;
    }
    // The used width of the first line of each block below the root.
    std::vector<int> FirstLineWidths(MarkupElement* root, int width) {
        std::istringstream dump(Layout(root, width));
        std::vector<int> widths;
        std::string line;
        bool block_opened = false;
        while (std::getline(dump, line)) {
            if (block_opened && line.rfind("    line ", 0) == 0) widths.push_back(std::stoi(line.substr(line.find(' ', 9))));
            block_opened = line.rfind("  P ", 0) == 0;
        }
        return widths;
    }
};

TEST_F(TextShapingTest, TextTransformChangesTheWordsDrawn) {
    // Capitalize upper-cases the first letter of each word that follows
    // white space (the first word of the paragraph too), and leaves the
    // other letters as they stand.
    MarkupElement* root = Root();
    Block(root, u"text-transform:uppercase", u"upper case");
    Block(root, u"text-transform:lowercase", u"LOWER Case");
    Block(root, u"text-transform:capitalize", u"capitalize each wORD");
    Block(root, u"text-transform:none", u"Kept As iS");
    MarkupElement* inherited = Block(root, u"text-transform:uppercase", u"");
    Block(inherited, u"", u"inner");
    ASSERT_EQ(Layout(root, 480).substr(0, 4), "DIV ");
    EXPECT_EQ(DrawnWords(root),
              "UPPER@0,15 CASE@60,15 lower@0,35 case@60,35 Capitalize@0,55 Each@110,55 WORD@160,55 "
              "Kept@0,75 As@50,75 iS@80,75 INNER@0,95");
}

TEST_F(TextShapingTest, TextTransformChangesTheWidthsMeasured) {
    // In a face whose letters differ in width, an upper-cased "abc def" is
    // as wide as "ABC DEF" written so, and wider than "abc def".
    MarkupElement* root = Element(kTagDiv, nullptr, u"display:block;font-family:serif;font-size:16px");
    for (const char16_t* text : {u"ABC DEF", u"abc def"}) Text(Element(kTagP, root, u"display:block"), text);
    Text(Element(kTagP, root, u"display:block;text-transform:uppercase"), u"abc def");
    std::vector<int> widths = FirstLineWidths(root, 480);
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_EQ(widths[2], widths[0]);
}

TEST_F(TextShapingTest, LetterAndWordSpacingWidenWordsAndSpaces) {
    // Letter spacing follows every character, the space's too; word
    // spacing widens the space alone. At 5 pixels of letter spacing four
    // words of four letters (60 each, spaces 15) no longer fit in 240.
    struct Case {
        const char16_t* style;
        const char* words;
    };
    const Case cases[] = {
        {u"", "ab@0,15 cd@30,15"},
        {u"letter-spacing:3px", "ab@0,15 cd@39,15"},
        {u"letter-spacing:-2px", "ab@0,15 cd@24,15"},
        {u"word-spacing:5px", "ab@0,15 cd@35,15"},
        {u"letter-spacing:2px;word-spacing:4px", "ab@0,15 cd@40,15"},
    };
    for (const Case& c : cases) {
        MarkupElement* root = Root();
        Block(root, c.style, u"ab cd");
        ASSERT_EQ(Layout(root, 240).substr(0, 4), "DIV ");
        EXPECT_EQ(WalkWords(root), c.words) << std::string(c.style, c.style + std::char_traits<char16_t>::length(c.style));
    }
    MarkupElement* root = Root();
    Block(root, u"", u"aaaa bbbb cccc dddd");
    Block(root, u"letter-spacing:5px", u"aaaa bbbb cccc dddd");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x20\n"
              "    line 0,0 190/240 h20 b15\n"
              "  P 0,20 240x40\n"
              "    line 0,0 210/240 h20 b15\n"
              "    line 0,20 60/240 h20 b15\n");
}

TEST_F(TextShapingTest, PreWrapKeepsSpacesAndLineFeedsAndWraps) {
    // The spaces after a word belong to it; the line feed ends the line;
    // the long second line wraps after the space of "jj".
    MarkupElement* root = Root();
    Block(root, u"white-space:pre-wrap", u"aa   bb\ncc dd ee ff gg hh ii jj kk ll mm nn oo pp");
    EXPECT_EQ(Layout(root, 240),
              "DIV 0,0 240x60\n"
              "  P 0,0 240x60\n"
              "    line 0,0 70/240 h20 b15\n"
              "    line 0,20 240/240 h20 b15\n"
              "    line 0,40 170/240 h20 b15\n");
    EXPECT_EQ(WalkWords(root),
              "aa   @0,15 bb@50,15 cc @0,35 dd @30,35 ee @60,35 ff @90,35 gg @120,35 hh @150,35 ii @180,35 jj @210,35 "
              "kk @0,55 ll @30,55 mm @60,55 nn @90,55 oo @120,55 pp@150,55");
}

}  // namespace
}  // namespace velka
