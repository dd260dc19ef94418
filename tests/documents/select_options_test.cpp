// The OPTION and OPTGROUP elements of a SELECT shown in a real view: each
// gets a box of its own that enters it into the SELECT's list, groups open
// and close once around their options, an option's text is taken when it
// arrives, and an option the list cannot take marks the document's error.

#include <string>
#include <vector>

#include "core/status.h"
#include "doctree/document/parser_driver.h"
#include "doctree/element/markup_element.h"
#include "forms/contents/form_control_content.h"
#include "forms/fields/select_list_field.h"
#include "forms/list/list_widget.h"
#include "forms/options/option_collection.h"
#include "forms/options/option_item.h"
#include "layout/boxes/layout_box.h"
#include "layout/boxes/option_box.h"
#include "widget_page_fixture.h"

namespace velka::testing {
namespace {

class SelectOptionsTest : public WidgetPageTest {
protected:
    void SetUp() override {
        WidgetPageTest::SetUp();
        RegisterFormControls();
    }
    void TearDown() override {
        WidgetPageTest::TearDown();
        UnregisterFormControls();
    }

    MarkupElement* ById(const char16_t* id) { return document_->GetParserDriver()->FindElementById(id); }
    // The rows of the list box of the SELECT: "[label" for a group's start,
    // "]" for its end, the text of an option.
    std::vector<std::string> Rows(const char16_t* id) {
        std::vector<std::string> rows;
        auto* field = dynamic_cast<SelectListField*>(ById(id)->GetFormFieldObject());
        if (!field || !field->List()) return rows;
        OptionCollection& items = field->List()->Options();
        for (int i = 0; i < items.GetRealCount(); ++i) {
            OptionItem* item = items.GetItemAt(i);
            std::string text = Narrow(item->GetValueText() ? item->GetValueText() : u"");
            if (item->IsGroupStart()) rows.push_back("[" + text);
            else if (item->IsGroupEnd()) rows.push_back("]");
            else rows.push_back(text);
        }
        return rows;
    }

    TopLevelDocument* document_ = nullptr;
};

const std::vector<std::string> kGroupedRows = {"[Fruit", "apple", "pear", "]", "plain", "[Trees", "oak", "]"};

TEST_F(SelectOptionsTest, OptionsAndGroupsEnterTheListInOrderEachGroupClosedOnce) {
    document_ = Show("<select id=s size=8><optgroup id=fruit label=Fruit><option id=apple>apple<option>pear"
                     "</optgroup><option>plain<optgroup label=Trees><option>oak</optgroup></select>",
                     0);
    ASSERT_NE(document_, nullptr);
    LayoutBox* option = ById(u"apple")->GetLayoutBox();
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->IsOption());
    EXPECT_EQ(static_cast<OptionBox*>(option)->GetIndex(), 0);
    EXPECT_NE(dynamic_cast<OptionGroupBox*>(ById(u"fruit")->GetLayoutBox()), nullptr);
    EXPECT_EQ(Rows(u"s"), kGroupedRows);

    // A new layout of the SELECT and of a group builds the same list.
    ById(u"s")->MarkDirty(document_->GetDocumentTree(), true, true);
    ById(u"fruit")->MarkDirty(document_->GetDocumentTree(), true, true);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Rows(u"s"), kGroupedRows);
}

// The list is built again around the new text: the group's rows are
// there once.
TEST_F(SelectOptionsTest, AnOptionsTextIsTakenWhenItArrives) {
    document_ = Show("<select id=s size=4><optgroup label=G><option>first<option id=late></optgroup></select>", 0);
    ASSERT_NE(document_, nullptr);
    EXPECT_EQ(Rows(u"s"), (std::vector<std::string>{"[G", "first", "", "]"}));
    MarkupElement* text = nullptr;
    ASSERT_EQ(MarkupElement::DomCreateTextOrComment(document_->GetDocumentTree(), u"arrived", false, false, text), kStatusOk);
    ASSERT_EQ(ById(u"late")->DomInsertChild(document_->GetDocumentTree(), text, nullptr), kStatusOk);
    EXPECT_TRUE(RunUntilPagesDone());
    EXPECT_EQ(Rows(u"s"), (std::vector<std::string>{"[G", "first", "arrived", "]"}));
}

// A SELECT box whose list cannot grow.
class FullSelectBox : public LayoutBox {
public:
    using LayoutBox::LayoutBox;
    int AddOption(MarkupElement*) override { return kStatusOutOfMemory; }
};

TEST_F(SelectOptionsTest, AnOptionTheListCannotTakeMarksTheDocumentsError) {
    document_ = Show("<select id=s><option id=o>only</select>", 0);
    ASSERT_NE(document_, nullptr);
    ASSERT_EQ(document_->GetDocumentTree()->ErrorState(), 0);
    FullSelectBox select(ById(u"s"));
    OptionBox box(ById(u"o"), &select, document_->GetDocumentTree());
    EXPECT_EQ(document_->GetDocumentTree()->ErrorState(), 1);
    EXPECT_LT(box.GetIndex(), 0);
}

}  // namespace
}  // namespace velka::testing
