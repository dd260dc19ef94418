// Form values, checked and selected state as scripts read and set them:
// through the form object when the control has one, else through the
// element's stored value text and its markup.

#include <gtest/gtest.h>

#include <string>

#include "core/text/text_buffer.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "fake_form_object.h"
#include "parsed_tree_fixture.h"
#include "tree_dump.h"

namespace velka {
namespace {

// Checks where a control's value, checked state and selected index come from, where a newly set
// one lands, and what a list is told when its options change. Each test parses its own markup,
// finds controls by type and position, and attaches a FakeFormObject where a widget is wanted,
// whose public fields then show what it was told. Attaching has to come before the calls under
// test, since a control answers differently once it has an object. Value and Attach hold the steps
// the tests share.
class DomFormValuesTest : public ParsedTreeFixture {
protected:
    // A buffer without storage reads as an empty string, so a test cannot tell the two apart.
    // EXPECT_EQ is used because gtest's fatal assertions compile only in functions that return
    // void.
    std::u16string Value(MarkupElement* element) {
        TextBuffer buffer;
        EXPECT_EQ(element->DomGetFormValue(&tree_, buffer), 0);
        return buffer.Storage() ? std::u16string(buffer.Storage()) : u"";
    }
    // Hands the same pointer back, so that a test can create the object in the call and still
    // inspect its fields later.
    FakeFormObject* Attach(MarkupElement* element, FakeFormObject* object) {
        EXPECT_EQ(element->SetFormFieldObject(object), 0);
        return object;
    }
};

TEST_F(DomFormValuesTest, ValuesComeFromTheFormObjectTheStoredTextOrTheMarkup) {
    Parse(u"<form><input id=a value=initial><input id=b value=markup><textarea>typed\ntext</textarea>"
          u"<input type=file id=f value='C:\\My Files\\report.txt'></form>");
    MarkupElement* with_object = Find(kTagInput, 0);
    MarkupElement* plain = Find(kTagInput, 1);
    MarkupElement* area = Find(kTagTextarea);
    MarkupElement* file = Find(kTagInput, 2);

    FakeFormObject* object = Attach(with_object, new FakeFormObject(u"from widget"));
    EXPECT_EQ(Value(with_object), u"from widget");
    ASSERT_EQ(with_object->DomSetFormValue(&tree_, u"set by script"), 0);
    EXPECT_EQ(object->text, u"set by script") << "the widget takes the value";

    EXPECT_EQ(Value(plain), u"markup");
    // With no form object to take it, the new value is stored on the element and from then on
    // hides the markup's "markup".
    ASSERT_EQ(plain->DomSetFormValue(&tree_, u"changed"), 0);
    EXPECT_EQ(Value(plain), u"changed") << "kept as the stored value text";
    EXPECT_EQ(Value(area), u"typed\ntext");

    EXPECT_EQ(Value(file), u"report.txt") << "only the file name";
    // The call reports success although the value stays as it was, so a script gets no error from
    // setting a file input.
    ASSERT_EQ(file->DomSetFormValue(&tree_, u"/etc/passwd"), 0);
    EXPECT_EQ(Value(file), u"report.txt") << "a script cannot choose the file";
}

// Quotes, parameters and outer spaces go first, then the path: "  D:\spaced.png  ;x" is cut at the
// semicolon and trimmed to "D:\spaced.png", and what follows the last backslash is "spaced.png". A
// path ending in a backslash leaves an empty name.
TEST_F(DomFormValuesTest, FileNamesAreTheFirstParameterAfterTheLastBackslash) {
    struct Case {
        const char16_t* stored;
        const char16_t* shown;
    } cases[] = {
        {u"C:\\a\\b.txt", u"b.txt"},
        {u"plain.txt", u"plain.txt"},
        {u"\"C:\\x\\quoted name.doc\"; type=text/plain", u"quoted name.doc"},
        {u"  D:\\spaced.png  ;x", u"spaced.png"},
        {u"C:\\folder\\", u""},
        {u"", u""},
    };
    Parse(u"<input type=file>");
    MarkupElement* file = Find(kTagInput);
    for (const Case& c : cases) {
        // The text is stored directly, because DomSetFormValue leaves a file input's value
        // unchanged.
        ASSERT_EQ(file->StoreAttrText(kAttrFormValue, c.stored, false), 0);
        // The failure label narrows each UTF-16 unit to a char, which is enough for these ASCII
        // cases.
        EXPECT_EQ(Value(file), c.shown) << std::string(c.stored, c.stored + std::char_traits<char16_t>::length(c.stored));
    }
}

TEST_F(DomFormValuesTest, CheckedStateFollowsTheObjectTheStoredTextOrTheAttribute) {
    Parse(u"<input type=checkbox checked><input type=radio><input type=checkbox>");
    MarkupElement* marked = Find(kTagInput, 0);
    MarkupElement* radio = Find(kTagInput, 1);
    MarkupElement* boxed = Find(kTagInput, 2);
    EXPECT_EQ(marked->DomGetChecked(), 1) << "CHECKED in the markup";
    EXPECT_EQ(radio->DomGetChecked(), 0);
    ASSERT_EQ(marked->DomSetChecked(false), 0);
    EXPECT_EQ(marked->DomGetChecked(), 0) << "the stored empty text wins over CHECKED";
    ASSERT_EQ(radio->DomSetChecked(true), 0);
    EXPECT_EQ(radio->DomGetChecked(), 1);

    FakeFormObject* object = Attach(boxed, new FakeFormObject(u"", {}));
    // Makes the fake act as a check box; it must be set before the checked state is asked for.
    object->checked_kind = true;
    EXPECT_EQ(boxed->DomGetChecked(), 0);
    ASSERT_EQ(boxed->DomSetChecked(true), 0);
    EXPECT_EQ(object->text, u"true") << "the widget is told";
}

TEST_F(DomFormValuesTest, SelectedIndexesOfListsWithAndWithoutAFormObject) {
    Parse(u"<select id=s><option>a<option selected>b<option>c</select><select id=t><option>x</select>"
          u"<select id=e></select>");
    MarkupElement* first = Find(kTagSelect, 0);
    MarkupElement* second = Find(kTagSelect, 1);
    MarkupElement* empty = Find(kTagSelect, 2);
    EXPECT_EQ(first->DomGetSelectedIndex(), 1) << "the first OPTION with SELECTED";
    EXPECT_EQ(second->DomGetSelectedIndex(), 0) << "none selected";
    EXPECT_EQ(empty->DomGetSelectedIndex(), -1) << "no options";
    // Option 1 is the very one whose SELECTED gave the index 1 above, yet without a form object
    // the answer is 0.
    EXPECT_EQ(first->DomIsOptionSelected(1), 0) << "options are asked of the form object only";

    FakeFormObject* list = Attach(second, new FakeFormObject(u"", {0}));
    EXPECT_EQ(second->DomGetSelectedIndex(), 0);
    // The list in the markup has a single OPTION, so index 2 shows that the number goes to the
    // form object without being held against the markup.
    ASSERT_EQ(second->DomSetSelectedIndex(2), 0);
    EXPECT_EQ(list->selected, std::vector<int>{2});
    ASSERT_EQ(second->DomSetOptionSelected(0, true), 0);
    EXPECT_EQ(second->DomIsOptionSelected(0), 1);
    EXPECT_EQ(second->DomIsOptionSelected(1), 0);

    // The index is kept as decimal text under the same key as a control's value text.
    ASSERT_EQ(first->DomSetSelectedIndex(2), 0);
    EXPECT_EQ(std::u16string(first->GetAttrText(kAttrFormValue, 0, false, nullptr)), u"2") << "kept as value text";
    EXPECT_EQ(first->DomGetSelectedIndex(), 2) << "the kept index is read back";
    // An index of -1 stores empty text, and that still counts as a stored choice: reading does not
    // fall back to the OPTION marked SELECTED, which would give 1.
    ASSERT_EQ(first->DomSetSelectedIndex(-1), 0);
    EXPECT_EQ(std::u16string(first->GetAttrText(kAttrFormValue, 0, false, nullptr)), u"") << "no index kept";
    EXPECT_EQ(first->DomGetSelectedIndex(), -1) << "nothing selected";
}

TEST_F(DomFormValuesTest, AnOptionsNewTextReachesItsList) {
    Parse(u"<select><option>a<optgroup><option>b</optgroup><option>c</select>");
    FakeFormObject* list = Attach(Find(kTagSelect), new FakeFormObject(u"", {1}));
    MarkupElement* text = Find(kTagOption, 1)->FirstChildElement();
    ASSERT_TRUE(text && text->IsTextNode());
    // The text is set on the text node inside the OPTION, not on the OPTION itself. The outer
    // spaces go, and the no-break space with the space after it becomes one space.
    ASSERT_EQ(text->DomSetTextContent(&tree_, u"  new\u00a0 text "), 0);
    ASSERT_EQ(list->option_texts.size(), 2u) << "the second OPTION, counted through the OPTGROUP";
    EXPECT_EQ(list->option_texts[1], u"new text") << "as the OPTION's text reads";
    // Here the text is set on the OPTION element, and the list hears of it just the same.
    ASSERT_EQ(Find(kTagOption, 2)->DomSetTextContent(&tree_, u"d"), 0);
    EXPECT_EQ(list->option_texts[2], u"d");
    // New texts leave the list's selection alone.
    EXPECT_EQ(list->selected, std::vector<int>{1});
}

// Options and groups that come into a SELECT or leave it reach its list at
// once (the leaving one still in the tree); other elements and options of
// no SELECT do not.
TEST_F(DomFormValuesTest, OptionsComingAndLeavingReachTheList) {
    Parse(u"<select><option>a<optgroup><option>b</optgroup></select><div></div>");
    MarkupElement* select = Find(kTagSelect);
    FakeFormObject* list = Attach(select, new FakeFormObject(u"", {0}));
    MarkupElement* group = Find(kTagOptgroup);
    MarkupElement* made[3] = {};
    for (MarkupElement*& element : made)
        ASSERT_EQ(MarkupElement::DomCreateElement(&tree_, u"option", kNsHtml, element), 0);
    ASSERT_EQ(select->DomInsertChild(&tree_, made[0], select->FirstChildElement()), 0);
    ASSERT_EQ(group->DomInsertChild(&tree_, made[1], nullptr), 0);
    ASSERT_EQ(Find(kTagDiv)->DomInsertChild(&tree_, made[2], nullptr), 0);
    // An arrival is noted as nullptr, since no element is leaving. There are two entries for three
    // insertions because the one into the DIV concerns no list.
    EXPECT_EQ(list->options_changes, (std::vector<const MarkupElement*>{nullptr, nullptr}));
    // DomRemoveFromParent tells the list while the element still has its place; Unlink then takes
    // it out of the tree. The other order would lose the way up to the SELECT.
    ASSERT_EQ(made[1]->DomRemoveFromParent(&tree_), 0);
    made[1]->Unlink();
    ASSERT_EQ(group->DomRemoveFromParent(&tree_), 0);
    group->Unlink();
    EXPECT_EQ(list->options_changes,
              (std::vector<const MarkupElement*>{nullptr, nullptr, made[1], group}));
    // Both are out of the tree by now, so the test frees them itself; the options still in the
    // tree are left to it.
    made[1]->DomFreeElement(&tree_);
    group->DomFreeElement(&tree_);
}

TEST_F(DomFormValuesTest, TheDefaultActionIsTheFormObjects) {
    Parse(u"<input type=submit><input>");
    FakeFormObject* object = Attach(Find(kTagInput, 0), new FakeFormObject);
    ASSERT_EQ(Find(kTagInput, 0)->DomFormFieldObjectAction(&tree_), 0);
    EXPECT_EQ(object->actions, 1);
    EXPECT_EQ(Find(kTagInput, 1)->DomFormFieldObjectAction(&tree_), 0) << "nothing to do without a form object";
}

}  // namespace
}  // namespace velka
