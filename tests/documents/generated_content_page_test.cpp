// Generated content of a page in the desktop rendering: a pseudo-element
// whose display makes it a table part stands in the anonymous table that
// layout puts around it and keeps its content, the page settles, and the
// content shows on a line of its own (in the anonymous cell that layout
// puts around the text of a row or a row group).

#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "documents/document/top_level_document.h"
#include "viewed_page_fixture.h"

namespace velka::testing {
namespace {

class GeneratedContentPageTest : public ViewedPageTest {
protected:
    // The pseudo-element of the kind (1 before, 2 after) among the
    // element's children, through the anonymous wrappers of layout.
    static MarkupElement* Pseudo(MarkupElement* element, int kind) {
        MarkupElement* at = kind == 1 ? element->FirstChildElement() : element->LastChildElement();
        while (at && at->InsertedBy() == kInsertedByLayout && !at->PseudoElementKind())
            at = kind == 1 ? at->FirstChildElement() : at->LastChildElement();
        return at && at->PseudoElementKind() == kind ? at : nullptr;
    }
    // The text inside the element, through the anonymous cells and rows
    // layout put around its text.
    static std::u16string TextOf(MarkupElement* element) {
        std::u16string text;
        for (MarkupElement* at = element->FirstChildElement(); at; at = at->NextSiblingElement())
            text += at->IsTextNode() ? std::u16string(at->Text(), static_cast<std::size_t>(at->TextLength()))
                                     : TextOf(at);
        return text;
    }
    // The first text node inside the element, through those wrappers.
    static MarkupElement* FirstText(MarkupElement* element) {
        for (MarkupElement* at = element->FirstChildElement(); at; at = at->NextSiblingElement())
            if (MarkupElement* text = at->IsTextNode() ? at : FirstText(at)) return text;
        return nullptr;
    }
};

TEST_F(GeneratedContentPageTest, PseudoElementsMadeTablePartsKeepTheirContentAndThePageSettles) {
    const char* const displays[] = {"table-header-group", "table-row", "table-cell", "table-row-group",
                                    "table-footer-group"};
    for (const std::string display : displays) {
        for (const char* side : {"before", "after"}) {
            SCOPED_TRACE(std::string(side) + " " + display);
            // Show fails when the page is still laying itself out after the
            // screenshot's longest wait.
            TopLevelDocument* document =
                Show(std::string("<style>.g:") + side + " { content: 'Made'; display: " + display +
                         " }</style><div id=d class=g>Text</div><div id=plain>Made</div>",
                     0);
            ASSERT_NE(document, nullptr);
            MarkupElement* div = document->GetParserDriver()->FindElementById(u"d");
            ASSERT_NE(div, nullptr);
            MarkupElement* pseudo = Pseudo(div, side[0] == 'b' ? 1 : 2);
            ASSERT_NE(pseudo, nullptr);
            EXPECT_EQ(TextOf(pseudo), u"Made");
            EXPECT_NE(pseudo->GetLayoutBox(), nullptr);
            const ElementRectangle made = BoxOf(document, u"d");
            const ElementRectangle plain = BoxOf(document, u"plain");
            EXPECT_GE(made.bottom - made.top, 2 * (plain.bottom - plain.top)) << "a line of its own";
            // The generated text has a box of the plain text's size.
            // (Inside a row or a row group its cell was hidden as a child
            // of an element with generated content: the anonymous table
            // stayed 0 by 0.)
            MarkupElement* text = FirstText(pseudo);
            MarkupElement* plain_text = FirstText(document->GetParserDriver()->FindElementById(u"plain"));
            ASSERT_NE(text, nullptr);
            ASSERT_NE(plain_text, nullptr);
            ElementRectangle shown;
            ElementRectangle expected;
            text->GetBoxRectangle(document->GetDocumentTree(), BoxRectangleKind::kBorder, shown);
            plain_text->GetBoxRectangle(document->GetDocumentTree(), BoxRectangleKind::kBorder, expected);
            EXPECT_GT(shown.right - shown.left, 0);
            EXPECT_EQ(shown.right - shown.left, expected.right - expected.left);
            EXPECT_EQ(shown.bottom - shown.top, expected.bottom - expected.top);
        }
    }
}

}  // namespace
}  // namespace velka::testing
