#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doctree/names/element_types.h"
#include "factory_layout_fixture.h"
#include "layout/boxes/layout_box.h"
#include "layout/factory/first_letter.h"

namespace velka {
namespace {

// The texts below an element in tree order, with a ::first-letter element's
// text in brackets.
std::string TextsWithLetters(const MarkupElement* element) {
    std::string out;
    for (const MarkupElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        bool letter = child->PseudoElementKind() == kFirstLetterElement;
        if (letter) out += "[";
        if (child->IsTextNode()) {
            const char16_t* text = child->Text();
            out += std::string(text, text + std::char_traits<char16_t>::length(text));
        } else {
            out += TextsWithLetters(child);
        }
        if (letter) out += "]";
    }
    return out;
}

using RunInTest = FactoryLayoutTest;

TEST_F(RunInTest, ARunInBeforeABlockOpensThatBlocksFirstLine) {
    // "Title" joins the paragraph's first line: "Title text here" is 15
    // characters, and the paragraph takes the run-in's place at the top.
    MarkupElement* root = Root();
    MarkupElement* run_in = Element(kTagSpan, root, u"display:run-in");
    Text(run_in, u"Title");
    Text(Element(kTagP, root, u"display:block"), u" text here");
    const std::string merged =
        "DIV 0,0 240x20\n"
        "  P 0,0 240x20\n"
        "    line 0,0 150/240 h20 b15\n";
    EXPECT_EQ(LayoutAt(root, 240), merged);
    EXPECT_TRUE(run_in->GetLayoutBox()->IsRunInHolder());
    EXPECT_EQ(WalkWords(root), "Title@0,15 @50,15 text@60,15 here@110,15");
    // Laid out again, the run-in is a block for a moment and merges again.
    EXPECT_EQ(Relayout(root), merged);
    EXPECT_EQ(WalkWords(root), "Title@0,15 @50,15 text@60,15 here@110,15");
    EXPECT_EQ(LayoutAt(root, 480),
              "DIV 0,0 480x20\n"
              "  P 0,0 480x20\n"
              "    line 0,0 150/480 h20 b15\n");
}

TEST_F(RunInTest, ARunInStaysABlockWithoutABlockAfterIt) {
    // Followed by text, by nothing, or holding a block itself, the run-in
    // is laid out as a block of its own.
    MarkupElement* root = Root();
    Text(Element(kTagSpan, root, u"display:run-in"), u"Alone");
    Text(root, u"loose text");
    MarkupElement* holder = Element(kTagSpan, root, u"display:run-in");
    Text(Element(kTagDiv, holder, u"display:block"), u"inner");
    Text(Element(kTagP, root, u"display:block"), u"para");
    Text(Element(kTagSpan, root, u"display:run-in"), u"Last");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x100\n"
              "  SPAN 0,0 240x20\n"
              "    line 0,0 50/240 h20 b15\n"
              "  line 0,20 100/240 h20 b15\n"
              "  SPAN 0,40 240x20\n"
              "    DIV 0,0 240x20\n"
              "      line 0,0 50/240 h20 b15\n"
              "  P 0,60 240x20\n"
              "    line 0,0 40/240 h20 b15\n"
              "  SPAN 0,80 240x20\n"
              "    line 0,0 40/240 h20 b15\n");
}

TEST_F(RunInTest, ARunInKeepsItsOwnFontOnTheBlocksLine) {
    // At 32 pixels "Big" is three 19-pixel characters; the line grows to
    // the run-in's line height and the paragraph's text follows at 16
    // pixels.
    MarkupElement* root = Root();
    Text(Element(kTagB, root, u"display:run-in;font-size:32px;line-height:40px"), u"Big");
    Text(Element(kTagP, root, u"display:block"), u" small");
    EXPECT_EQ(LayoutAt(root, 240),
              "DIV 0,0 240x40\n"
              "  P 0,0 240x40\n"
              "    line 0,0 117/240 h40 b31\n");
}

class FirstLetterTest : public FactoryLayoutTest {
protected:
    struct LetterCase {
        const char16_t* text;
        std::u16string letter;
    };

    // Lays out a paragraph per case under a red ::first-letter rule and
    // checks the text each first letter took; answers the paragraphs.
    std::vector<MarkupElement*> ExpectFirstLetters(const std::vector<LetterCase>& cases) {
        AddSheet(u"p::first-letter { color: red }");
        MarkupElement* root = Root();
        std::vector<MarkupElement*> paragraphs;
        for (const LetterCase& c : cases) Text(paragraphs.emplace_back(Element(kTagP, root, u"display:block")), c.text);
        LayoutAt(root, 240);
        for (size_t i = 0; i < paragraphs.size(); ++i) {
            const MarkupElement* letter = paragraphs[i]->FirstChildElement();
            EXPECT_TRUE(letter && letter->PseudoElementKind() == kFirstLetterElement) << i;
            if (!letter) continue;
            const MarkupElement* text = letter->FirstChildElement();
            EXPECT_TRUE(text && text->IsTextNode()) << i;
            if (!text || !text->IsTextNode()) continue;
            EXPECT_EQ(std::u16string(text->Text(), text->TextLength()), cases[i].letter) << i;
        }
        return paragraphs;
    }
};

TEST_F(FirstLetterTest, TheFirstLetterMovesIntoAStyledElement) {
    // The "H" is set at 32 pixels (19 wide) and the text goes on after it
    // with "ello" (19 + 100 = 119); the taller letter makes the line 26
    // high with its baseline at 21.
    AddSheet(u"p::first-letter { font-size: 32px }");
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    Text(p, u"Hello world");
    const std::string dump =
        "DIV 0,0 240x26\n"
        "  P 0,0 240x26\n"
        "    line 0,0 119/240 h26 b21\n";
    EXPECT_EQ(LayoutAt(root, 240), dump);
    EXPECT_EQ(TextsWithLetters(p), "[H]Hello world");
    EXPECT_EQ(WalkWords(root), "H@0,21 ello@19,21 world@69,21");
    // Laid out again, the element stays and no second letter is taken.
    EXPECT_EQ(Relayout(root), dump);
    EXPECT_EQ(TextsWithLetters(p), "[H]Hello world");
    EXPECT_EQ(WalkWords(root), "H@0,21 ello@19,21 world@69,21");
}

TEST_F(FirstLetterTest, TheLetterTakesTheSpaceBeforeItAndAnOpeningQuote) {
    AddSheet(u"p::first-letter { color: red }");
    MarkupElement* root = Root();
    MarkupElement* quoted = Element(kTagP, root, u"display:block");
    Text(quoted, u"(Paren) text");
    MarkupElement* nested = Element(kTagP, root, u"display:block");
    Text(Element(kTagB, nested, u"display:inline"), u"Bold");
    Text(nested, u" rest");
    MarkupElement* plain = Element(kTagDiv, root, u"display:block");
    Text(plain, u"no rule");
    LayoutAt(root, 240);
    EXPECT_EQ(TextsWithLetters(quoted), "[(P](Paren) text");
    EXPECT_EQ(TextsWithLetters(nested), "[B]Bold rest");
    EXPECT_EQ(TextsWithLetters(plain), "no rule");
}

// A letter written with two UTF-16 units (an emoji) or with combining
// marks after it is taken whole: split, its halves showed as two boxes and
// the marks stood over the text's next letter.
TEST_F(FirstLetterTest, TheLetterTakesWholeCharacters) {
    ExpectFirstLetters({
        {u"\U0001F600 smile", u"\U0001F600"},
        {u"e\u0301te\u0301", u"e\u0301"},
        {u"a\u0308\u0301b", u"a\u0308\u0301"},
        {u"(\U0001D400\u0302)", u"(\U0001D400\u0302)"},
        {u"\u00E9t\u00E9", u"\u00E9"},
    });
}

// Punctuation before the letter and after it belongs to the first letter:
// quotes, brackets, marks of other scripts, several in a row; dashes do
// not.
TEST_F(FirstLetterTest, PunctuationAroundTheLetterJoinsIt) {
    std::vector<MarkupElement*> paragraphs = ExpectFirstLetters({
        {u"\"Quoted\" text", u"\"Q"},
        {u"\u00BF\u201CQu\u00E9?", u"\u00BF\u201CQ"},
        {u"T. S. Eliot", u"T."},
        {u"...and so", u"...a"},
        {u"\u300CA\u300D\u3002 more", u"\u300CA\u300D\u3002"},
        {u"-dash", u"-"},
    });
    // The text goes on after the letter.
    EXPECT_EQ(TextsWithLetters(paragraphs[2]), "[T.]T. S. Eliot");
}

}  // namespace
}  // namespace velka
