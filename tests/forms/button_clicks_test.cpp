// A BUTTON's click reaches the page once, whichever way the user gives it:
// the view's action key on its highlight or the pointer pressed and
// released on it (both heard by the page itself), or the push button's own
// "Click button" while it has the keyboard (reported by its listener).

#include <string>

#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/button_container.h"
#include "platform/host/window_messages.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "render/widgets/page_widgets.h"
#include "form_page_fixture.h"

namespace velka::testing {
namespace {

class ButtonClicksTest : public FormScriptsPageTest {
protected:
    // The clicks the page counted, as the button's TITLE.
    std::string Clicks() { return TitleOf(u"counted"); }
    // Runs the page's scripts until it counted the clicks; false when it
    // did not (or counted more meanwhile).
    bool Counted(const std::string& clicks) {
        if (!RunUntil([&] { return Clicks() == clicks; })) return false;
        RunFor(50);
        return Clicks() == clicks;
    }
    // Offers the action to the focus target: whether it took it.
    static int Act(FocusTarget* target, int number) {
        UserAction action(number, 0);
        return target->OnUserAction(&action);
    }
    PageButton* WidgetOf(const char16_t* id) {
        MarkupElement* element = ById(id);
        LayoutBox* box = element ? element->GetLayoutBox() : nullptr;
        BoxContent* content = box ? box->GetContent() : nullptr;
        ButtonContainer* button = content ? content->GetButtonContainer() : nullptr;
        return button ? button->GetWidget() : nullptr;
    }
};

TEST_F(ButtonClicksTest, EachWayOfClickingClicksOnce) {
    ASSERT_NE(ShowForm("<p>Count <button id=counted type=button title=0 "
                       "onclick=\"this.title = +this.title + 1\">Press</button></p>"),
              nullptr);
    ASSERT_TRUE(RunUntil([&] { return WidgetOf(u"counted") != nullptr; }));

    // The view's actions: the button is highlighted, and "Open link" (the
    // action key) activates it.
    const auto* content = static_cast<const ContentDocument*>(document_->GetContentDocument());
    EXPECT_EQ(Act(window_->GetFocusTarget(), kActionHighlightNextElement), 1);
    ASSERT_EQ(content->FocusHighlight(), ById(u"counted"));
    EXPECT_EQ(Act(window_->GetFocusTarget(), kActionOpenLink), 1);
    EXPECT_TRUE(Counted("1")) << Clicks();

    // The pointer: the page hears the press and release on its element.
    ClickAt(MiddleOf(document_, u"counted"));
    EXPECT_TRUE(Counted("2")) << Clicks();

    // The push button's own action, which the key setup gives it while it
    // has the keyboard: its listener reports the click, and the action
    // goes no further.
    EXPECT_EQ(Act(WidgetOf(u"counted")->GetFocusContext(), kActionClickButton), 1);
    EXPECT_TRUE(Counted("3")) << Clicks();
}

}  // namespace
}  // namespace velka::testing
