// The keyboard focus of a page's controls as scripts move it: focus() gives
// a text field's widget the keys, and blur(), or focus() on a link, gives
// them back to the page's view; the page hears one focus and one blur, the
// script's own, none from the widget.

#include <string>

#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "documents/document/content_document.h"
#include "documents/window/browser_window.h"
#include "form_page_fixture.h"
#include "forms/fields/widget_field.h"
#include "forms/widgets/widget.h"
#include "platform/input/input_router.h"

namespace velka::testing {
namespace {

// Whether the control's widget holds the keyboard focus.
bool WidgetHasFocus(MarkupElement* element) {
    FieldCore* core = element ? FieldCoreOf(element->GetFormFieldObject()) : nullptr;
    return core && core->GetWidget() && core->GetWidget()->IsFocused(false);
}

// The element the page's highlight stands on.
MarkupElement* Highlighted(TopLevelDocument* document) {
    auto* content = dynamic_cast<ContentDocument*>(document->GetContentDocument());
    return content ? content->GetHighlightedElement() : nullptr;
}

// Presses the keys, one after the other, as the keyboard types them.
void Type(std::u16string_view keys) {
    for (char16_t key : keys) (void)GlobalInputRouter->OnKeyPress(key, 0, 0);
}

// The page's handlers log into the field "log"; "in" focuses the text field
// and "out" takes its focus away, "link" focuses the link.
class ControlFocusScriptsTest : public FormScriptsPageTest {
protected:
    void SetUp() override {
        FormScriptsPageTest::SetUp();
        ASSERT_TRUE(server_.Start("{}")) << "the scripted server did not start";
        const std::string log = "\"document.f.log.value += event.type + '.'\"";
        ASSERT_NE(ShowForm("<form name=f><input id=t onfocus=" + log + " onblur=" + log +
                           "><input id=log name=log></form>"
                           "<p><a id=l href='#'>link</a>"
                           "<p><span id=in onclick=\"document.f.elements[0].focus(); this.title='done'\">in</span>"
                           "<span id=out onclick=\"document.f.elements[0].blur(); this.title='done'\">out</span>"
                           "<span id=link onclick=\"document.getElementById('l').focus(); this.title='done'\">"
                           "to link</span>"),
                  nullptr);
        view_ = window_->GetFocusTarget();
        view_->SetFocus(0);
        ASSERT_EQ(GlobalInputRouter->GetFocusedTarget(), view_);
    }

    // Clicks the element, whose handler marks its TITLE when it ran, and
    // clears the mark for the next click.
    void Run(const char16_t* id) {
        Click(id);
        EXPECT_TRUE(RunUntil([this, id] { return TitleOf(id) == "done"; }, 30000)) << Narrow(id);
        EXPECT_EQ(ById(id)->StoreAttrText(kAttrTitle, u"", false), 0);
    }

    FocusTarget* view_ = nullptr;
};

TEST_F(ControlFocusScriptsTest, FocusGivesTheFieldTheKeysAndBlurTakesThemBack) {
    Run(u"in");
    EXPECT_TRUE(WidgetHasFocus(ById(u"t")));
    Type(u"xy");
    EXPECT_EQ(ValueOf(u"t"), u"xy");

    Run(u"out");
    EXPECT_FALSE(WidgetHasFocus(ById(u"t")));
    EXPECT_EQ(GlobalInputRouter->GetFocusedTarget(), view_);
    Type(u"z");
    EXPECT_EQ(ValueOf(u"t"), u"xy") << "after blur() the keys stay out of the field";
    // One event each, from the script, none from the widget.
    EXPECT_EQ(ValueOf(u"log"), u"focus.blur.");
}

TEST_F(ControlFocusScriptsTest, FocusOnALinkTakesTheKeysFromTheField) {
    Run(u"in");
    ASSERT_TRUE(WidgetHasFocus(ById(u"t")));
    Run(u"link");
    EXPECT_FALSE(WidgetHasFocus(ById(u"t")));
    EXPECT_EQ(GlobalInputRouter->GetFocusedTarget(), view_);
    EXPECT_EQ(Highlighted(document_), ById(u"l"));
    Type(u"z");
    EXPECT_EQ(ValueOf(u"t"), u"");
    EXPECT_EQ(ValueOf(u"log"), u"focus.blur.");
}

}  // namespace
}  // namespace velka::testing
