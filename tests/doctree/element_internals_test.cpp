/*
 * Checks markup elements through their own accessors: tag names and input types, values kept on an
 * element, parameter lookup under OBJECT, and the WML rules for formats, control values and
 * selected options. Tests that need a tree parse a short source first and then pick elements by
 * type and index, while others build single elements with no tree. WML attributes are set by hand
 * after parsing, so a test can change one between two checks. Expected texts are compared as
 * UTF-16 strings.
 */
#include <gtest/gtest.h>

#include <string>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/wml/wml_context.h"
#include "element_fixture.h"
#include "fake_form_object.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"

namespace velka {
namespace {

// A form object that counts its deletion.
FakeFormObject* Counted(const char16_t* text, int* deleted) {
    // The object keeps only the pointer to the counter, so the counter must outlive the object.
    auto* object = new FakeFormObject(text);
    object->deleted = deleted;
    return object;
}

class ElementInternalsTest : public ElementFixture {
protected:
    // Replaces root_, so a later Find searches only the tree parsed last.
    MarkupElement* Parse(const std::u16string& source) {
        root_ = ParseInto(tree_, source);
        made_.push_back(root_);
        return root_;
    }
    // The index n starts at 0 and counts elements of the given type alone: in the first test,
    // input 1 is the type=button one, although a BUTTON stands before it.
    MarkupElement* Find(int type, int n = 0) const {
        return FindElementOfType(root_, type, n);
    }
    // A WML attribute given as the WML bindings store it.
    static void SetWml(MarkupElement* element, int key, const char16_t* text) {
        // The element gets the address of this copy as an integer value, not the caller's literal.
        char16_t* copy = MakeAttributeText(text, TerminatedLength(text), false, ReferenceMode::kLenient, false);
        // ASSERT_EQ needs a function returning void, and a failure leaves only this helper; the
        // calling test runs on.
        ASSERT_EQ(element->SetAttr(key, kValueText, reinterpret_cast<std::intptr_t>(copy), true, kNsWml, false), 0);
    }

    MarkupElement* root_ = nullptr;
};

TEST_F(ElementInternalsTest, TagNamesAndInputTypes) {
    Parse(u"<input><button></button><input type=button><input type=password><foo></foo><p>t");
    // A known tag reports its name in upper case, an unknown one keeps the source spelling, and a
    // text node has none.
    EXPECT_EQ(Text(Find(kTagP)->GetTagName()), u"P");
    EXPECT_EQ(Text(Find(kElementUnknown)->GetTagName()), u"foo");
    EXPECT_EQ(Find(kElementText)->GetTagName(), nullptr);
    EXPECT_EQ(Text(Make(kWmlCard, {}, kNsWml)->GetTagName()), u"CARD");
    // With no type attribute, INPUT counts as a text field and BUTTON as a submit button.
    EXPECT_EQ(Find(kTagInput, 0)->GetInputType(), kInputText);
    EXPECT_EQ(Find(kTagButton)->GetInputType(), kInputSubmit);
    EXPECT_EQ(Find(kTagInput, 1)->GetInputType(), kInputButton);
    EXPECT_EQ(Find(kTagInput, 2)->GetInputType(), kInputPassword);
}

TEST_F(ElementInternalsTest, ParkedValues) {
    Parse(u"<img src=\"http://example.org/i.png\"><div>");
    MarkupElement* div = Find(kTagDiv);
    int x = -1, y = -1;
    div->GetScrollPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_EQ(div->SetScrollPosition(12, 34), 0);
    div->GetScrollPosition(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);

    // Declared before the objects that point to it. Replacing "a" by "b" raises it to 1, and
    // deleting the stored "b" raises it to 2.
    int deleted = 0;
    EXPECT_EQ(div->GetFormFieldObject(), nullptr);
    ASSERT_EQ(div->SetFormFieldObject(Counted(u"a", &deleted)), 0);
    EXPECT_EQ(static_cast<FakeFormObject*>(div->GetFormFieldObject())->text, u"a");
    ASSERT_EQ(div->SetFormFieldObject(Counted(u"b", &deleted)), 0);
    EXPECT_EQ(deleted, 1) << "the old object goes";
    div->DeleteStoredFormFieldObject();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(div->GetStoredFormFieldObject(), nullptr);
    EXPECT_EQ(div->GetImageHolder(false), nullptr);

    MarkupElement* img = Find(kTagImg);
    ASSERT_EQ(img->StoreInternalUrl(), 0);
    UrlHandle expected;
    url_manager_->GetUrl(u"http://example.org/i.png", expected);
    ASSERT_NE(img->GetInternalUrl(), nullptr);
    EXPECT_TRUE(*img->GetInternalUrl() == expected);
    ASSERT_EQ(div->StoreInternalUrl(), 0);
    EXPECT_TRUE(div->GetInternalUrl()->IsEmpty()) << "no SRC: the empty URL";
}

TEST_F(ElementInternalsTest, EmbedSourceAndTypeParameters) {
    Parse(u"<object><param name=CodeType value=c1><param name=other value=o><param name=Movie value=m.swf>"
          u"<object><param name=src value=inner></object><param name=type value=t1>"
          u"<param name=codetype value=c2></object><object><object><param name=src value=deep></object></object>");
    MarkupElement* outer = Find(kTagObject, 0);
    // Matching ignores case, as "Movie" is found.
    EXPECT_EQ(Text(outer->FindEmbedSource()), u"m.swf");
    const char16_t* code_type = nullptr;
    // One call yields both values: the type is returned and the code type comes back through the
    // argument. The first CodeType, c1, wins over the later c2.
    EXPECT_EQ(Text(outer->FindTypeParam(code_type)), u"t1");
    EXPECT_EQ(Text(code_type), u"c1");
    // Object 2 has no PARAM of its own; the one with "deep" belongs to object 3 inside it.
    EXPECT_EQ(Find(kTagObject, 2)->FindEmbedSource(), nullptr) << "not inside a nested OBJECT";
    EXPECT_EQ(Text(Find(kTagParam, 2)->FindEmbedSource()), u"m.swf") << "a PARAM answers for itself";
}

TEST_F(ElementInternalsTest, WmlFormats) {
    // A count bounds the length from above, so 3N takes one to three digits but not four, while
    // NNN needs exactly three. A star also accepts empty text. The doubled backslash is C++
    // escaping: the format is A\-N, which demands a literal hyphen. The N? row passes "abc" though
    // it has no digit, so that format does not restrict the text.
    const struct {
        const char16_t* format;
        const char16_t* text;
        int passes;
    } cases[] = {
        {u"3N", u"1", 1},      {u"3N", u"12", 1},        {u"3N", u"123", 1},    {u"3N", u"", 0},
        {u"3N", u"12a", 0},    {u"3N", u"1234", 0},      {u"*a", u"", 1},       {u"*a", u"abc def", 1},
        {u"*a", u"abC", 0},    {u"A\\-N", u"B-7", 1},    {u"A\\-N", u"B+7", 0}, {u"NNN", u"12", 0},
        {u"X", u"7", 1},       {u"x", u"Q", 0},          {u"n", u"!", 1},       {u"n", u"k", 0},
        {u"M2m", u"?ab", 1},   {u"N?", u"abc", 1},       {u"a", u"5", 0},       {u"A", u"a", 0},
    };
    for (const auto& c : cases) {
        // A new element for each row keeps the format of one case from reaching the next.
        MarkupElement* input = Make(kTagInput);
        SetWml(input, kWmlAttrFormat, c.format);
        // On failure the message gives the lengths of format and text, such as "2 3" for 3N with
        // "12a".
        EXPECT_EQ(input->CheckWmlFormat(c.text), c.passes) << Text(c.format).size() << " " << Text(c.text).size();
    }
    MarkupElement* plain = Make(kTagInput);
    EXPECT_EQ(plain->CheckWmlFormat(u""), 1);
    // Without a format, emptyok=false turns away only empty text; "x" still passes.
    SetWml(plain, kWmlAttrEmptyok, u"false");
    EXPECT_EQ(plain->CheckWmlFormat(u""), 0);
    EXPECT_EQ(plain->CheckWmlFormat(u"x"), 1);
}

TEST_F(ElementInternalsTest, WmlControlValues) {
    Parse(u"<input name=zip value=abc>");
    MarkupElement* input = Find(kTagInput);
    SetWml(input, kWmlAttrFormat, u"5N");
    WmlContext context;
    EXPECT_EQ(input->GetWmlInitialValue(&context), nullptr) << "VALUE fails the format";
    FakeFormObject good(u"12345");
    // Must come before the bad value: storing fills the variable zip, named after the control, and
    // that variable then supplies the initial value used for the reset below.
    EXPECT_EQ(input->StoreWmlControlValue(&good, &context), 1);
    EXPECT_EQ(Text(context.FindVariable(u"zip", -1)), u"12345");
    EXPECT_EQ(Text(input->GetWmlInitialValue(&context)), u"12345");
    FakeFormObject bad(u"12x");
    EXPECT_EQ(input->StoreWmlControlValue(&bad, &context), 0);
    EXPECT_TRUE(context.Flags() & WmlContext::kInvalidInputFlag);
    EXPECT_EQ(bad.text, u"12345") << "the control gets its initial value back";
}

TEST_F(ElementInternalsTest, WmlOptionSelection) {
    Parse(u"<select><option value=a>A<option value=b>B<option value=ab>AB<option value=c>C</select>"
          u"<select><option>1<option>2<option>3</select>");
    MarkupElement* select = Find(kTagSelect, 0);
    // List entries are compared whole, so "b;c" selects b and c but not "ab".
    SetWml(select, kWmlAttrValue, u"b;c");
    const int selected[] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Find(kTagOption, i)->IsWmlOptionSelected(i + 1), selected[i]) << i;

    MarkupElement* second = Find(kTagSelect, 1);
    // Here the list holds positions counted from 1, so "2;3" selects the last two options. Find
    // counts options across both SELECTs, which makes 4 the first option of the second one.
    SetWml(second, kWmlAttrIvalue, u"2;3");
    EXPECT_EQ(Find(kTagOption, 4)->IsWmlOptionSelected(1), 0);
    EXPECT_EQ(Find(kTagOption, 5)->IsWmlOptionSelected(2), 1);
    EXPECT_EQ(Find(kTagOption, 6)->IsWmlOptionSelected(3), 1);
    SetWml(second, kWmlAttrIvalue, u"x");
    EXPECT_EQ(Find(kTagOption, 4)->IsWmlOptionSelected(0), 1) << "a list that is no number selects position 0";
    EXPECT_EQ(Find(kTagOption, 5)->IsWmlOptionSelected(2), 0);
    EXPECT_EQ(Make(kTagOption)->IsWmlOptionSelected(0), 0) << "no SELECT";
}

}  // namespace
}  // namespace velka
