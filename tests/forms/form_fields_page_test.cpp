// A page's form controls shown in a real view: every kind gets a box and a
// form object whose widget holds the control's value, radio groups stay
// exclusive, and the value typed into a control survives a new layout of
// its element and the page's time in the history.

#include <memory>
#include <string>
#include <vector>

#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "form_page_fixture.h"
#include "doctree/services/form_field_object.h"
#include "documents/window/browser_window.h"
#include "forms/dropdown/dropdown_popup.h"
#include "forms/dropdown/dropdown_widget.h"
#include "forms/fields/widget_field.h"
#include "forms/list/list_widget.h"
#include "forms/scrollbar/scrollbar_widget.h"
#include "platform/host/window_system.h"
#include "render/device/drawing_device.h"
#include "platform/input/action_names.h"
#include "platform/input/user_action.h"
#include "platform/windows/top_level_window.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/box_content.h"

namespace velka::testing {
namespace {

using FormFieldsPageTest = FormPageTest;

constexpr char kPage[] =
    "<form><input id=text name=q value='hi there'><input id=pass type=password value=secret>"
    "<input id=box type=checkbox checked><input id=plain type=checkbox value=v>"
    "<input id=r1 type=radio name=R value=1><input id=r2 type=radio name=r value=2 checked>"
    "<input id=n1 type=radio checked><input id=n2 type=radio>"
    "<select id=drop><option>alpha<option selected>beta</select>"
    "<select id=list multiple><option selected>x<option>y<option selected>z</select>"
    "<textarea id=area>\nfirst line</textarea><input id=file type=file>"
    "<input id=go type=submit value=Go><input id=reset type=reset></form>"
    "<form><input id=other type=radio name=r checked></form>";

TEST_F(FormFieldsPageTest, EveryControlShowsItsMarkupValue) {
    document_ = Show(kPage, 0);
    ASSERT_NE(document_, nullptr);
    struct Expected {
        const char16_t* id;
        const char16_t* value;
    } expected[] = {{u"text", u"hi there"}, {u"pass", u"secret"}, {u"box", u"on"},   {u"plain", u""},
                    {u"r1", u""},          {u"r2", u"2"},        {u"drop", u"1"},  {u"list", u"0,2"},
                    {u"area", u"first line"}, {u"file", u""},    {u"go", u"Go"},   {u"reset", u"Reset"}};
    for (const Expected& e : expected) {
        EXPECT_EQ(ValueOf(e.id), e.value) << Narrow(e.id);
        ElementRectangle box = BoxOf(document_, e.id);
        EXPECT_GT(box.right - box.left, 4) << Narrow(e.id);
        EXPECT_GT(box.bottom - box.top, 4) << Narrow(e.id);
    }
    EXPECT_TRUE(Checked(u"box"));
    EXPECT_FALSE(Checked(u"plain"));
}

// A page's drop-down opens its popup list as a window of the page's own
// browser window.
TEST_F(FormFieldsPageTest, APageDropDownPopupBelongsToThePageWindow) {
    document_ = Show(kPage, 0);
    ASSERT_NE(document_, nullptr);
    auto* dropdown = dynamic_cast<DropdownWidget*>(FieldCoreOf(ById(u"drop")->GetFormFieldObject())->GetWidget());
    ASSERT_NE(dropdown, nullptr);
    ASSERT_EQ(dropdown->GetContainer(), nullptr);
    TopLevelWindow* page_window = window_->UiWindow();
    ASSERT_NE(page_window, nullptr);
    EXPECT_EQ(dropdown->GetOwnerWindow(), page_window);
    UserAction open(kActionShowDropdown, 0);
    EXPECT_EQ(dropdown->OnUserAction(&open), 1);
    ASSERT_TRUE(dropdown->IsPopupOpen());
    EXPECT_EQ(dropdown->GetPopup()->GetWindow()->GetParentWindow(), page_window);
    UserAction close(kActionCloseDropdown, 0);
    (void)dropdown->OnUserAction(&close);
}

TEST_F(FormFieldsPageTest, CheckingARadioButtonUnchecksItsGroupOnly) {
    document_ = Show(kPage, 0);
    ASSERT_NE(document_, nullptr);
    // R and r are one group (names without case); n1 and n2 the nameless
    // group; "other" belongs to another form.
    ASSERT_EQ(ById(u"r1")->GetFormFieldObject()->SetValueText(u"true"), 0);
    EXPECT_TRUE(Checked(u"r1"));
    EXPECT_FALSE(Checked(u"r2"));
    EXPECT_TRUE(Checked(u"other"));
    EXPECT_TRUE(Checked(u"n1"));
    ASSERT_EQ(ById(u"n2")->GetFormFieldObject()->SetValueText(u"on"), 0);
    EXPECT_FALSE(Checked(u"n1"));
    EXPECT_TRUE(Checked(u"r1"));
}

TEST_F(FormFieldsPageTest, TypedValuesSurviveANewLayoutOfTheElement) {
    document_ = Show(kPage, 0);
    ASSERT_NE(document_, nullptr);
    ASSERT_EQ(ById(u"text")->GetFormFieldObject()->SetValueText(u"typed"), 0);
    ASSERT_EQ(ById(u"box")->GetFormFieldObject()->SetValueText(u"false"), 0);
    auto* list = dynamic_cast<SelectFieldObject*>(ById(u"list")->GetFormFieldObject());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->SelectOnly(1), 0);
    for (const char16_t* id : {u"text", u"box", u"list"}) {
        MarkupElement* element = ById(id);
        FormFieldObject* before = element->GetFormFieldObject();
        // The box goes (its form object waits in the element) and comes
        // back with the next layout.
        element->GetLayoutBox()->GetContent()->Detach(document_);
        EXPECT_EQ(element->GetStoredFormFieldObject(), before) << Narrow(id);
    }
    ASSERT_EQ(document_->GetContentDocument() != nullptr, true);
    for (const char16_t* id : {u"text", u"box", u"list"}) ById(id)->MarkDirty(document_->GetDocumentTree(), true, true);
    ASSERT_GE(document_->RunPendingLayout(), 0);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(ValueOf(u"text"), u"typed");
    EXPECT_FALSE(Checked(u"box"));
    EXPECT_EQ(ValueOf(u"list"), u"1");
}

// A page's list box, cut by the box that encloses it, moves on the screen
// only what that box shows when the user moves its bar: the view then
// shows what a whole repaint shows, the text below the box untouched.
TEST_F(FormFieldsPageTest, AListMovedByItsBarMovesOnlyWhatItsEnclosingBoxShows) {
    std::string options;
    for (int i = 0; i < 30; ++i) options += "<option>row " + std::to_string(i);
    document_ = Show("<div id=box style='height: 50px; overflow: hidden; margin: 10px'><select id=list size=8>" +
                         options + "</select></div><p>Below the box</p>",
                     0);
    ASSERT_NE(document_, nullptr);
    auto* list = dynamic_cast<ListWidget*>(FieldCoreOf(ById(u"list")->GetFormFieldObject())->GetWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsScrollbarVisible());
    const ElementRectangle box = BoxOf(document_, u"box");
    PlatformRect enclosing;
    ASSERT_TRUE(list->GetEnclosingBoxRect(enclosing));
    EXPECT_EQ(enclosing, (PlatformRect{box.left, box.top, box.right - box.left, box.bottom - box.top}));

    const host::Surface& screen = host::WindowSystem::Current()->GetFramebuffer().GetSurface();
    auto pixels = [&] {
        std::vector<std::uint32_t> copy;
        for (int y = 0; y < box.bottom + 40; ++y)
            for (int x = 0; x < box.right; ++x) copy.push_back(screen.GetPixel(x, y));
        return copy;
    };
    DrawingDevice* device = window_->GetDrawingDevice();
    for (int value : {16, 40, 8}) {
        list->GetScrollbar()->SetValue(value, kScrollReasonUser, true, false);
        ASSERT_TRUE(RunUntilPagesDone());
        std::vector<std::uint32_t> moved = pixels();
        device->InvalidateRect(0, 0, device->GetVisibleWidth(), device->GetVisibleHeight());
        ASSERT_TRUE(RunUntilPagesDone());
        EXPECT_EQ(moved, pixels()) << value;
    }
}

// Each kind takes a value as text and gives its value back as text: a
// check box unchecks for a text that begins with FALSE in any case and
// checks for any other, and gives VALUE or "on" while checked; a radio
// button checks within its group; a list takes the listed indices (a
// single one the first of them); a text area ends its lines with CR LF.
TEST_F(FormFieldsPageTest, TheKindsExchangeTheirValuesAsText) {
    document_ = Show("<form><input id=box type=checkbox><input id=vbox type=checkbox value=v>"
                     "<input id=r1 type=radio name=g><input id=r2 type=radio name=g checked>"
                     "<select id=many multiple><option>0<option>1<option>2<option>3</select>"
                     "<select id=one size=3><option>a<option>b<option>c</select>"
                     "<select id=drop><option>a<option>b</select><textarea id=area></textarea>"
                     "<input id=text><input id=button type=button value=B></form>",
                     0);
    ASSERT_NE(document_, nullptr);
    struct Case {
        const char16_t* id;
        const char16_t* given;
        const char16_t* value;
    } cases[] = {
        {u"box", u"0", u"on"},           {u"box", u"false", u""},        {u"box", u"on", u"on"},
        {u"box", u"FaLsE or not", u""},  {u"vbox", u"yes", u"v"},        {u"r2", u"FALSE", u""},
        {u"r1", u"true", u"on"},         {u"many", u"1,3", u"1,3"},      {u"many", u"", u""},
        {u"many", u"0,2", u"0,2"},       {u"one", u"2,0", u"2"},         {u"drop", u"1", u"1"},
        {u"area", u"two\nlines", u"two\r\nlines"}, {u"text", u"typed", u"typed"}, {u"button", u"Go", u"Go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.id) + " " + Narrow(c.given));
        Set(c.id, c.given);
        EXPECT_EQ(ValueOf(c.id), c.value);
    }
    EXPECT_TRUE(Checked(u"r1"));
    EXPECT_FALSE(Checked(u"r2")) << "checked out of its group by r1";
}

// A page left for another stays in the history with its controls' values;
// a password's text does not wait in it.
TEST_F(FormFieldsPageTest, ValuesStayWhileThePageIsInTheHistoryButAPasswordDoesNot) {
    document_ = Show(kPage, 0);
    ASSERT_NE(document_, nullptr);
    TopLevelDocument* form_page = document_;
    Set(u"text", u"typed");
    Set(u"pass", u"hunter2");
    Set(u"area", u"notes");
    Set(u"box", u"false");
    Set(u"list", u"1");
    ASSERT_EQ(window_->OpenUrlText(u"data:text/html,<p>next</p>", 1), 0);
    EXPECT_TRUE(RunUntilPagesDone());
    ASSERT_NE(window_->Holder()->GetCurrentTopLevelDocument(), form_page);
    // While the page is hidden no password waits in it.
    EXPECT_NE(ValueOf(u"pass"), u"hunter2");
    window_->GoBack();
    EXPECT_TRUE(RunUntilPagesDone());
    document_ = window_->Holder()->GetCurrentTopLevelDocument();
    ASSERT_EQ(document_, form_page);
    EXPECT_EQ(ValueOf(u"text"), u"typed");
    EXPECT_EQ(ValueOf(u"pass"), u"");
    EXPECT_EQ(ValueOf(u"area"), u"notes");
    EXPECT_FALSE(Checked(u"box"));
    EXPECT_EQ(ValueOf(u"list"), u"1");
    // Forward and back again: the values still stay.
    window_->GoForward();
    EXPECT_TRUE(RunUntilPagesDone());
    window_->GoBack();
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(ValueOf(u"text"), u"typed");
    EXPECT_EQ(ValueOf(u"area"), u"notes");
}

}  // namespace
}  // namespace velka::testing
