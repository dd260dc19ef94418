/*
 * Hands a HighlightWalker made-up lines of words, without running a layout, and checks which word
 * it picks for a point or a segment. A test builds one walker and offers it lines in turn; the
 * best line, word and distance carry over from one offer to the next, so the order of offers
 * matters.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "doctree/names/element_types.h"
#include "layout/lines/line.h"
#include "layout/walkers/highlight_walker.h"
#include "walker_fixture.h"

namespace velka {
namespace {

class HighlightTest : public WalkerFixture {
protected:
    // Offers a line at a top with words (x, width, flags) of a text.
    void OfferLine(HighlightWalker& walker, MarkupElement* text, int top,
                   std::initializer_list<std::tuple<int, int, std::uint32_t>> words) {
        Line line;
        line.top = top;
        line.height = 20;
        line.available_width = 300;
        line.overflow = 0x1000;
        walker.Translate(0, top);
        // A line the walker declines gets no words and no LeaveLine, and uses up no characters of
        // the text.
        if (walker.EnterLine(RootLevel(), &line, nullptr)) {
            CascadedProps props;
            props.Reset(nullptr, nullptr);
            for (auto [x, width, flags] : words) {
                TextWord word;
                // Points into the text's own characters, so a test can tell the chosen word by its
                // index from Text().
                word.text = text->Text() + next_word_++;
                word.length = 1;
                word.x = x;
                word.width = width;
                word.flags = flags;
                walker.VisitText(text->GetLayoutBox(), props, word);
            }
            walker.LeaveLine(RootLevel(), &line, nullptr);
        }
        // Undoes the shift above; otherwise the next line's top would add to this one's.
        walker.Translate(0, -top);
    }

    // Each word offered is the next character of the text.
    int next_word_ = 0;
};

TEST_F(HighlightTest, APointOverASpaceGoesToTheWordAfterIt) {
    MarkupElement* text = Text(Block(kTagP, nullptr), u"abc");
    HighlightWalker walker(nullptr, 25, 5, 25, 5);
    // The point at 25 lies in the space from 20 to 30, and the next word starts at 30, hence the
    // distance of 5.
    OfferLine(walker, text, 0, {{0, 20, 0}, {20, 10, TextWord::kSpaceEntry}, {30, 20, 0}});
    EXPECT_EQ(walker.BestElement(), text);
    EXPECT_EQ(walker.BestWord(), text->Text() + 2) << "the word after the space";
    EXPECT_EQ(walker.BestDistance(), 5);
    EXPECT_EQ(walker.BestOffset(), 0) << "the point lies left of that word";
}

TEST_F(HighlightTest, TheNearestLineWinsAndLaterLinesCompeteByDistanceAlone) {
    MarkupElement* text = Text(Block(kTagP, nullptr), u"abcd");
    // A segment going down from (100, 45).
    HighlightWalker walker(nullptr, 100, 45, 100, 120);
    // The line starts at 60, 15 below the segment's top at 45.
    OfferLine(walker, text, 60, {{95, 10, 0}});
    EXPECT_EQ(walker.BestLineDistance(), 15);
    EXPECT_EQ(walker.BestWord(), text->Text());
    // This line spans 40 to 60 and so holds 45; its word ends at 10, 90 left of 100.
    OfferLine(walker, text, 40, {{0, 10, 0}});
    EXPECT_EQ(walker.BestLineDistance(), 0) << "the line that holds the segment's top";
    EXPECT_EQ(walker.BestWord(), text->Text() + 1) << "its word replaces the nearer word of the farther line";
    EXPECT_EQ(walker.BestDistance(), 90);
    // The word spans 99 to 109, around x 100, so it beats the 90 although its line starts 35 below
    // the segment's top.
    OfferLine(walker, text, 80, {{99, 10, 0}});
    EXPECT_EQ(walker.BestLineDistance(), 0) << "a farther line keeps the best line";
    EXPECT_EQ(walker.BestWord(), text->Text() + 2) << "but its words still compete by horizontal distance";
    EXPECT_EQ(walker.BestOffset(), 1);
}

}  // namespace
}  // namespace velka
