// BUTTON elements shown in a window with the widget toolkit: their content
// laid out over a push button that shrinks to it, or keeps a given width.

#include <string>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/button_container.h"
#include "render/widgets/page_widgets.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

class ButtonContainerTest : public WidgetPageTest {
protected:
    ButtonContainer* ButtonOf(TopLevelDocument* document, const char16_t* id) {
        MarkupElement* element = document ? document->GetParserDriver()->FindElementById(id) : nullptr;
        LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
        BoxContent* content = box ? box->GetContent() : nullptr;
        return content ? content->GetButtonContainer() : nullptr;
    }
};

TEST_F(ButtonContainerTest, AButtonShrinksToItsContentOrKeepsItsWidth) {
    TopLevelDocument* document = Show(
        "<p><button id=fixed style=\"width: 100px\">A rather long label here</button></p>"
        "<p><button id=shrunk style=\"padding: 0 5px; border: 2px solid black; font-family: monospace\">"
        "OK</button><span id=after>after</span></p>"
        "<p><button id=off disabled>Off</button></p>",
        0);
    ASSERT_NE(document, nullptr);
    ButtonContainer* fixed = ButtonOf(document, u"fixed");
    ButtonContainer* shrunk = ButtonOf(document, u"shrunk");
    ButtonContainer* off = ButtonOf(document, u"off");
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(shrunk, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(fixed->GetWidth(), 100);
    // Two characters of the monospace face, the paddings and the borders.
    ElementRectangle text = BoxOf(document, u"after");
    ElementRectangle button = BoxOf(document, u"shrunk");
    EXPECT_LT(shrunk->GetWidth(), 60);
    EXPECT_GT(shrunk->GetWidth(), 14);
    EXPECT_EQ(text.left, button.left + shrunk->GetWidth()) << "the text after the button follows it on its line";
    // Every button has its widget; the disabled one is disabled.
    ASSERT_NE(fixed->GetWidget(), nullptr);
    ASSERT_NE(off->GetWidget(), nullptr);
    EXPECT_TRUE(fixed->GetWidget()->IsEnabled());
    EXPECT_FALSE(off->GetWidget()->IsEnabled());
    EXPECT_FALSE(fixed->IsPressed());
}

}  // namespace
}  // namespace velka::testing
