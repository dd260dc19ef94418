// What a page's form controls do when they are activated or their form is
// reset, through the form objects the controls carry: a checkbox toggles, a
// radio button is checked, and a reset gives each control of the form its
// value from the markup back (text fields their VALUE, checkboxes and radio
// buttons CHECKED, lists the SELECTED options, text areas their text
// without leading line breaks, file fields nothing) and leaves other forms
// alone.

#include "../doctree/fake_form_object.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "documents/document/content_document.h"
#include "documents/document/top_level_document.h"
#include "documents_fixture.h"

namespace velka::testing {
namespace {

class FormControlsTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        GlobalContentDocumentMaker = &ContentDocument::Create;
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        const std::string page =
            "data:text/html,<form id=f>"
            "<input id=text value=start><input id=empty><input id=box type=checkbox checked>"
            "<input id=radio type=radio><input id=file type=file>"
            "<select id=list multiple><option>a<option selected>b<option selected>c</select>"
            "<textarea id=area>\r\n\r\nfirst line</textarea></form>"
            "<form><input id=other value=kept></form>";
        ASSERT_EQ(window_->OpenUrlText(WidenedString(page).c_str(), 1), 0);
        Drain();
        document_ = window_->Holder()->GetCurrentTopLevelDocument();
        ASSERT_NE(document_, nullptr);
        content_ = static_cast<ContentDocument*>(document_->GetContentDocument());
        ASSERT_NE(content_, nullptr);
        for (const char16_t* id : {u"text", u"empty", u"box", u"radio", u"file", u"list", u"area", u"other"}) {
            auto* object = new FakeFormObject(u"typed", {0});
            ASSERT_EQ(ById(id)->SetFormFieldObject(object), 0);
        }
    }
    void TearDown() override {
        GlobalContentDocumentMaker = nullptr;
        DocumentsTest::TearDown();
    }
    MarkupElement* ById(const char16_t* id) { return document_->GetParserDriver()->FindElementById(id); }
    FakeFormObject* ObjectOf(const char16_t* id) { return static_cast<FakeFormObject*>(ById(id)->GetFormFieldObject()); }

    BrowserWindow* window_ = nullptr;
    TopLevelDocument* document_ = nullptr;
    ContentDocument* content_ = nullptr;
};

TEST_F(FormControlsTest, ACheckboxTogglesAndARadioButtonStaysChecked) {
    ObjectOf(u"box")->checked = true;
    struct Step {
        const char16_t* id;
        bool checked_before;
        const char16_t* value;
    } steps[] = {{u"box", true, u"false"}, {u"box", false, u"true"}, {u"radio", false, u"true"},
                 {u"radio", true, u"true"}};
    for (const Step& step : steps) {
        FakeFormObject* object = ObjectOf(step.id);
        object->checked = step.checked_before;
        EXPECT_EQ(content_->ActivateElement(ById(step.id), 0), DocumentBase::kHandled);
        EXPECT_EQ(object->text, step.value) << Narrow(step.id);
    }
}

TEST_F(FormControlsTest, AResetGivesTheControlsOfItsFormTheirMarkupValues) {
    static constexpr int kNoNumbers[4] = {};
    ASSERT_EQ(document_->DispatchEvent(ById(u"f"), kEventReset, nullptr, kNoNumbers), 0);
    struct Expected {
        const char16_t* id;
        const char16_t* value;
    } expected[] = {{u"text", u"start"},   {u"empty", u""},           {u"box", u"true"},  {u"radio", u"false"},
                    {u"file", u""},        {u"list", u"typed"},       {u"area", u"first line"},
                    {u"other", u"typed"}};
    for (const Expected& e : expected) EXPECT_EQ(ObjectOf(e.id)->text, e.value) << Narrow(e.id);
    EXPECT_EQ(ObjectOf(u"list")->selected, (std::vector<int>{1, 2})) << "the options marked SELECTED";
}

}  // namespace
}  // namespace velka::testing
