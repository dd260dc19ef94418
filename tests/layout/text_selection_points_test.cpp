// The first and last selection points of text boxes, word by word, and a
// selection of one element that ends at the element's last word.

#include <gtest/gtest.h>

#include "factory_layout_fixture.h"
#include "layout/boxes/text_box.h"
#include "layout/walkers/selection_walker.h"
#include "layout/walkers/text_selection.h"
#include "test_document.h"

namespace velka {

namespace {

WordInfo Word(int start, int length, int width) {
    WordInfo word;
    word.start = static_cast<std::uint16_t>(start);
    word.length = static_cast<std::uint16_t>(length);
    word.flags = static_cast<std::uint32_t>(width);
    return word;
}

using TextSelectionPointsTest = FactoryLayoutTest;

}  // namespace

TEST_F(TextSelectionPointsTest, TextBoxesAnswerTheirFirstAndLastWords) {
    MarkupElement* root = Root();
    MarkupElement* text = Text(root, u"  abc de");

    // The first two words are empty: the selection starts at the third.
    const WordInfo leading[] = {Word(0, 0, 0), Word(1, 0, 0), Word(2, 3, 30)};
    SelectionPoint point;
    ASSERT_TRUE(GetTextStartPoint(text, leading, 3, point));
    EXPECT_EQ(point.element, text);
    EXPECT_EQ(point.text, text->GetDisplayText() + 2);
    EXPECT_EQ(point.offset, 0);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.running_width, 0);

    // Two words of two characters, 14 and 15 wide: the end is offset 2 of
    // the second, at x 15, 29 from the run's start.
    const WordInfo pair[] = {Word(0, 2, 14), Word(3, 2, 15)};
    ASSERT_TRUE(GetTextEndPoint(text, pair, 2, point));
    EXPECT_EQ(point.text, text->GetDisplayText() + 3);
    EXPECT_EQ(point.offset, 2);
    EXPECT_EQ(point.x, 15);
    EXPECT_EQ(point.running_width, 29);

    // All words empty: the last; no words: nothing changes.
    const WordInfo empty[] = {Word(0, 0, 0), Word(1, 0, 0)};
    ASSERT_TRUE(GetTextStartPoint(text, empty, 2, point));
    EXPECT_EQ(point.text, text->GetDisplayText() + 1);
    SelectionPoint untouched;
    EXPECT_FALSE(GetTextStartPoint(text, empty, 0, untouched));
    EXPECT_FALSE(GetTextEndPoint(text, nullptr, 0, untouched));
    EXPECT_EQ(untouched.element, nullptr);
}

// Selecting one element marks its words only: the walk ends at the
// element's last word instead of running on to the end of the page.
TEST_F(TextSelectionPointsTest, SelectingAnElementEndsAtItsLastWord) {
    MarkupElement* root = Root();
    MarkupElement* p = Element(kTagP, root, u"display:block");
    MarkupElement* before = Text(p, u"aa ");
    MarkupElement* span = Element(kTagSpan, p, u"display:inline");
    MarkupElement* inside = Text(span, u"cc dd");
    MarkupElement* after = Text(p, u" ee");
    MarkupElement* next = Text(Element(kTagP, root, u"display:block"), u"ff");
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document_ = &document;
    ASSERT_EQ(LayoutAt(root, 240).substr(0, 15), "DIV 0,0 240x40\n");

    LayoutTextSelection selection;
    selection.SelectElement(&document, span);
    EXPECT_EQ(selection.start.element, inside);
    EXPECT_EQ(selection.start.text, inside->GetDisplayText());
    EXPECT_EQ(selection.end.element, inside);
    EXPECT_EQ(selection.end.text, inside->GetDisplayText() + 3);
    EXPECT_EQ(selection.end.offset, 2);
    EXPECT_EQ(selection.end.x, 20);

    // The walk over the page stops at the end point.
    SelectionPoint start = selection.start;
    SelectionPoint end = selection.end;
    SelectionWalker walker(&document, &start, &end, &end, true, false);
    ASSERT_EQ(WalkRoot(root, walker), 1);
    EXPECT_TRUE(walker.Done());
    EXPECT_TRUE(inside->GetLayoutBox()->IsSelected());
    for (MarkupElement* text : {before, after, next}) EXPECT_FALSE(text->GetLayoutBox()->IsSelected());

    selection.Clear(&document);
    EXPECT_FALSE(inside->GetLayoutBox()->IsSelected());
    EXPECT_TRUE(selection.IsEmpty());
    document_ = nullptr;
}

// A removed end moves to the nearest words inside the selection.
TEST_F(TextSelectionPointsTest, RemovingAnEndMovesItToTheNearestWords) {
    MarkupElement* root = Root();
    MarkupElement* first = Text(Element(kTagP, root, u"display:block"), u"first para");
    MarkupElement* second = Text(Element(kTagP, root, u"display:block"), u"second");
    MarkupElement* third = Text(Element(kTagP, root, u"display:block"), u"more");
    TestDocument document(fonts_.device.get(), &tree_, &facts_);
    document_ = &document;
    LayoutAt(root, 240);
    document_ = nullptr;

    LayoutTextSelection selection;
    selection.start = {first, first->GetDisplayText(), 1, 10, 0, false};
    selection.end = {third, third->GetDisplayText(), 4, 40, 0, false};
    selection.OnNodeRemoved(first);
    EXPECT_EQ(selection.start.element, second) << "the start moves to the next text";
    EXPECT_EQ(selection.start.offset, 0);
    selection.OnNodeRemoved(third);
    EXPECT_EQ(selection.end.element, second) << "the end moves back to the previous one";
    EXPECT_EQ(selection.end.offset, 6) << "at the end of its last word";
    selection.OnNodeRemoved(second);
    EXPECT_EQ(selection.start.element, nullptr) << "removing the only text clears the selection";
    EXPECT_TRUE(selection.IsEmpty());
}

}  // namespace velka
