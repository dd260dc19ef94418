// Text selection on a page laid out in a real view: selecting an element
// marks the text boxes of its words, the text between two ends is
// collected as the page shows it, and clearing lets the boxes go.

#include <algorithm>
#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/walkers/text_collect_walker.h"
#include "layout/walkers/text_selection.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

// The bold element splits the second paragraph into three text nodes, "Second ", "bold" and "
// words.", so selecting it has to reach text at two depths of the tree.
const std::string kSelectionPage =
    "<p id=first>First paragraph here.</p><p id=second>Second <b id=bold>bold</b> words.</p>";

class TextSelectionTest : public ViewedPageTest {
protected:
    void SetUp() override {
        ViewedPageTest::SetUp();
        document_ = Show(kSelectionPage, 2);
        ASSERT_NE(document_, nullptr);
        // The tests read layout boxes straight away, so a layout still pending would make their
        // results meaningless.
        ASSERT_FALSE(document_->IsLayoutPending());
    }
    MarkupElement* ById(const char16_t* id) { return document_->GetParserDriver()->FindElementById(id); }
    static MarkupElement* FirstChild(MarkupElement* element) {
        return static_cast<MarkupElement*>(element->FirstChild());
    }
    static MarkupElement* LastChild(MarkupElement* element) {
        return static_cast<MarkupElement*>(element->LastChild());
    }
    // The text between the ends, as the page shows it.
    std::u16string Collect(const SelectionPoint& start, const SelectionPoint& end) {
        char16_t buffer[128] = {};
        TextCollectWalker walker(document_, start, end, buffer, 128);
        // The walk starts at the root whatever the ends are; the walker itself holds the two
        // points and picks out the text between them.
        document_->GetParserDriver()->GetRootElement()->RunWalker(&walker);
        // The cap keeps the string inside the 128 units of the buffer: text of 20 characters comes
        // back whole, a longer one than 127 is cut.
        return std::u16string(buffer, std::min(walker.Count(), 127));
    }

    TopLevelDocument* document_ = nullptr;
};

TEST_F(TextSelectionTest, SelectingAnElementMarksItsWordsAndCollectsItsText) {
    MarkupElement* second = ById(u"second");
    ASSERT_NE(second, nullptr);
    MarkupElement* opening = FirstChild(second);
    MarkupElement* bold = FirstChild(ById(u"bold"));
    MarkupElement* closing = LastChild(second);
    ASSERT_TRUE(opening && bold && closing && closing->IsTextNode());

    LayoutTextSelection selection;
    selection.SelectElement(document_, second);
    // The ends are the outermost text nodes, not the paragraph element that was passed in.
    EXPECT_EQ(selection.start.element, opening);
    EXPECT_EQ(selection.start.offset, 0);
    EXPECT_EQ(selection.end.element, closing);
    EXPECT_FALSE(selection.IsEmpty());
    for (MarkupElement* text : {opening, bold, closing})
        EXPECT_TRUE(text->GetLayoutBox()->IsSelected()) << "every text box of the paragraph is selected";
    EXPECT_FALSE(FirstChild(ById(u"first"))->GetLayoutBox()->IsSelected()) << "the other paragraph is not";
    EXPECT_EQ(Collect(selection.start, selection.end), u"Second bold words.");

    // Clearing needs the document again, because the marks sit on its boxes and not only in the
    // selection object.
    selection.Clear(document_);
    EXPECT_TRUE(selection.IsEmpty());
    for (MarkupElement* text : {opening, bold, closing}) EXPECT_FALSE(text->GetLayoutBox()->IsSelected());
}

TEST_F(TextSelectionTest, TextAcrossParagraphsIsSeparatedByABlankLine) {
    LayoutTextSelection first;
    first.SelectElement(document_, ById(u"first"));
    LayoutTextSelection second;
    second.SelectElement(document_, ById(u"second"));
    ASSERT_NE(first.start.element, nullptr);
    ASSERT_NE(second.end.element, nullptr);
    // Only the outer ends of the two selections are used, so the break between the paragraphs must
    // come from the walker. It is two CR LF pairs, while the inline bold element adds no break.
    EXPECT_EQ(Collect(first.start, second.end), u"First paragraph here.\r\n\r\nSecond bold words.");
    first.Clear(document_);
    second.Clear(document_);
}

}  // namespace
}  // namespace velka::testing
