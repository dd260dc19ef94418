// Pages of everyday mis-nested markup shown in a window with a real view:
// the words are walked as the page paints them, and each must carry what
// the elements around it give it (an inline element's colour and weight
// reach a block inside it); blocks closed out of order leave the rest of
// the page laid out after them.

#include <initializer_list>
#include <string>
#include <vector>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "layout/walkers/box_walker.h"
#include "platform/graphics/color_value.h"
#include "style/cascade/cascade_entry.h"
#include "style/cascade/cascaded_props.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// A word as the paint walk reaches it: its text, colour, weight and place
// (its left end and baseline in the document).
struct WalkedWord {
    std::string text;
    std::int32_t color = 0;
    int weight = 0;
    int x = 0;
    int baseline = 0;
};

// Walks every box of the page as painting does and keeps its words.
class WordWalker : public BoxWalker {
public:
    using BoxWalker::BoxWalker;
    int GetOriginX() override { return x_; }
    int GetOriginY() override { return y_; }
    void Translate(int dx, int dy) override { x_ += dx, y_ += dy; }
    void VisitText(LayoutBox*, const CascadedProps& props, const TextWord& word) override {
        if (word.flags & TextWord::kSpaceEntry || word.length <= 0) return;
        words.push_back({Narrow(std::u16string(word.text, word.length).c_str()), props.color, props.font_weight,
                         x_ + word.x, y_ + word.baseline});
    }

    // The pieces of the lines that inline elements are offered (their
    // backgrounds and borders), in the document.
    int EnterBlockContent(CascadeEntry* level, LayoutBox*, const Rect& rect, bool first, bool) override {
        if (level && level->element)
            pieces.push_back({level->element, x_ + rect.x, y_ + rect.y, rect.width, rect.height, first});
        return 1;
    }

    struct Piece {
        MarkupElement* element = nullptr;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool first = false;
    };
    std::vector<WalkedWord> words;
    std::vector<Piece> pieces;

private:
    int x_ = 0;
    int y_ = 0;
};

class MisnestedMarkupPageTest : public ViewedPageTest {
protected:
    // The page's words as painting walks them.
    std::vector<WalkedWord> WalkWords(TopLevelDocument* document) {
        WordWalker walker(document);
        EXPECT_EQ(document->GetParserDriver()->GetRootElement()->RunWalker(&walker), 1);
        return walker.words;
    }
    // Shows each page in the desktop and the small-screen rendering and
    // checks it.
    template <typename Check>
    void ForEachShownPage(std::initializer_list<const char*> pages, Check check) {
        for (int mode : {0, 2}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            for (const char* page : pages) {
                SCOPED_TRACE(page);
                TopLevelDocument* document = Show(page, mode);
                ASSERT_NE(document, nullptr);
                check(document);
            }
        }
    }
    static const WalkedWord* Find(const std::vector<WalkedWord>& words, const std::string& text) {
        for (const WalkedWord& word : words)
            if (word.text == text) return &word;
        return nullptr;
    }
};

// A block inside an inline element takes the inline element's colour and
// weight when it is painted, as it did when it was measured.
TEST_F(MisnestedMarkupPageTest, ABlockInsideAnInlineElementIsPaintedWithItsLooks) {
    ForEachShownPage({"<p>plain</p><span style=\"color:red\"><div>red</div></span>"
                      "<b><p>bold</p></b><font color=red><b><p>both</p></b></font>"},
                     [&](TopLevelDocument* document) {
                         const std::vector<WalkedWord> words = WalkWords(document);
                         const WalkedWord* plain = Find(words, "plain");
                         const WalkedWord* red = Find(words, "red");
                         const WalkedWord* bold = Find(words, "bold");
                         const WalkedWord* both = Find(words, "both");
                         ASSERT_TRUE(plain && red && bold && both) << words.size() << " words";
                         const auto named_red = static_cast<std::int32_t>(LookupNamedColor(u"red", 3));
                         EXPECT_EQ(red->color, named_red);
                         EXPECT_EQ(both->color, named_red);
                         EXPECT_NE(plain->color, named_red);
                         EXPECT_EQ(bold->weight, 7);
                         EXPECT_EQ(both->weight, 7);
                         EXPECT_NE(plain->weight, 7);
                     });
}

// The text that follows the element a block was linked to, inside an
// inline element the block's end tag left open, is painted on a line of its
// own below the block, once, with the inline element's looks; the block's
// own words are not painted there again.
TEST_F(MisnestedMarkupPageTest, TextAfterABlockClosedOutOfOrderIsPaintedBelowIt) {
    ForEachShownPage({"<center><font color=red>one</center>two</font>three", "<ul><li><b>one</ul>two three"},
                     [&](TopLevelDocument* document) {
                         const std::vector<WalkedWord> words = WalkWords(document);
                         const WalkedWord* one = Find(words, "one");
                         const WalkedWord* two = Find(words, "two");
                         const WalkedWord* three = Find(words, "three");
                         ASSERT_TRUE(one && two && three) << words.size() << " words";
                         EXPECT_GT(two->baseline, one->baseline);
                         EXPECT_EQ(two->color, one->color);
                         EXPECT_EQ(two->weight, one->weight);
                         EXPECT_EQ(three->baseline, two->baseline);
                         EXPECT_GT(three->x, two->x);
                         for (const WalkedWord& word : words) {
                             if (word.text == "one") {
                                 EXPECT_EQ(word.baseline, one->baseline) << "one painted twice";
                             }
                         }
                     });
}

// An inline element that holds a block has a piece on the line after the
// block too, below the word that follows the block inside it: its
// background and borders reach that word, and its left edge stays on its
// first piece.
TEST_F(MisnestedMarkupPageTest, AnInlineElementAroundABlockHasAPieceOnTheLineAfterIt) {
    ForEachShownPage(
        {"<p><span id=s style=\"background:yellow\">before<div>block</div>after</span> tail</p>",
         "<p><a id=s href=x>before<div>block</div>after</a> tail</p>",
         "<p><b><span id=s style=\"border:1px solid\">before<div>block</div>after</span></b></p>"},
        [&](TopLevelDocument* document) {
            WordWalker walker(document);
            EXPECT_EQ(document->GetParserDriver()->GetRootElement()->RunWalker(&walker), 1);
            const WalkedWord* before = Find(walker.words, "before");
            const WalkedWord* after = Find(walker.words, "after");
            ASSERT_TRUE(before && after) << walker.words.size() << " words";
            MarkupElement* element = document->GetParserDriver()->FindElementById(u"s");
            ASSERT_NE(element, nullptr);
            auto piece_under = [&](const WalkedWord& word) -> const WordWalker::Piece* {
                for (const WordWalker::Piece& piece : walker.pieces)
                    if (piece.element == element && piece.x <= word.x && word.x < piece.x + piece.width &&
                        piece.y < word.baseline && word.baseline <= piece.y + piece.height)
                        return &piece;
                return nullptr;
            };
            const WordWalker::Piece* first = piece_under(*before);
            const WordWalker::Piece* resumed = piece_under(*after);
            ASSERT_TRUE(first && resumed) << walker.pieces.size() << " pieces";
            EXPECT_TRUE(first->first);
            EXPECT_FALSE(resumed->first);
            const WalkedWord* tail = Find(walker.words, "tail");
            if (tail) {
                EXPECT_EQ(piece_under(*tail), nullptr);
            }
        });
}

// A list closed while an inline element in its item is still open (the
// end tag links the list to the item's last text) ends the list there:
// the rest of the page is laid out below it.
TEST_F(MisnestedMarkupPageTest, AListClosedInsideAnOpenInlineElementLetsThePageGoOn) {
    ForEachShownPage({"<ul id=list><li><b>one</ul>after<p id=end>end</p>",
                      "<ul id=list><li><a href=x>one<li>two</ul><p id=end>end</p>"},
                     [&](TopLevelDocument* document) {
                         const ElementRectangle list = BoxOf(document, u"list");
                         const ElementRectangle end = BoxOf(document, u"end");
                         EXPECT_GT(end.bottom, end.top) << DumpBoxes(document, {u"list", u"end"});
                         EXPECT_GE(end.top, list.bottom) << DumpBoxes(document, {u"list", u"end"});
                     });
}

// A paragraph that a block closes while an element laid out as a block
// inside it is still open (FONT of a large size on the small screen, a B
// made a block) holds the words before the block: it is as high as their
// line, and the block and the words after it follow below, each on a line
// of its own.
TEST_F(MisnestedMarkupPageTest, AParagraphClosedInsideABlockLaidOutElementHoldsItsWords) {
    ForEachShownPage({"<p id=p><font size=5>x<div>y</div>z</font></p><p id=end>end</p>",
                      "<p id=p><b style=\"display:block\">x<div>y</div>z</b></p><p id=end>end</p>"},
                     [&](TopLevelDocument* document) {
                         const std::vector<WalkedWord> words = WalkWords(document);
                         const WalkedWord* x = Find(words, "x");
                         const WalkedWord* y = Find(words, "y");
                         const WalkedWord* z = Find(words, "z");
                         ASSERT_TRUE(x && y && z) << words.size() << " words";
                         const ElementRectangle paragraph = BoxOf(document, u"p");
                         const ElementRectangle end = BoxOf(document, u"end");
                         EXPECT_LE(paragraph.top, x->baseline - 8) << DumpBoxes(document, {u"p", u"end"});
                         EXPECT_GE(paragraph.bottom, x->baseline) << DumpBoxes(document, {u"p", u"end"});
                         EXPECT_GE(y->baseline, x->baseline + 10);
                         EXPECT_GE(z->baseline, y->baseline + 10);
                         EXPECT_EQ(z->weight, x->weight);
                         EXPECT_GE(end.top, paragraph.bottom);
                     });
}

}  // namespace
}  // namespace velka::testing
