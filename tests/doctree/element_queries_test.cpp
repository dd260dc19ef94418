/*
 * Checks the answers elements give about themselves from their attributes and their place in the
 * tree: frameset tracks, list markers, cell colours, image map shapes, form control sizes, form
 * membership, searches and resource addresses. Each test parses a short source with Parse, picks
 * elements by type and position with Find, and compares their answers with worked values. Parse
 * keeps the new root in root_ and Find starts there, so Parse has to run first and a further Parse
 * moves Find to the new tree. Drawing is checked through a canvas that records its calls, and
 * radio button state through a fake form object.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/services/document_canvas.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "element_fixture.h"
#include "fake_form_object.h"
#include "platform/graphics/color_value.h"
#include "tree_dump.h"
#include "url/records/url_handle.h"

namespace velka {
namespace {

// Sets both flags because the object reports its kind and its state separately, and checked_kind
// is false by default. The caller gets a raw pointer from new; the Forms test hands it to an
// element as the value of kAttrFormObject and does not delete it itself.
FakeFormObject* CheckedObject(bool checked) {
    auto* object = new FakeFormObject;
    object->checked_kind = true;
    object->checked = checked;
    return object;
}

class ElementQueriesTest : public ElementFixture {
protected:
    MarkupElement* Parse(const std::u16string& source) {
        // A later Parse replaces root_, but the earlier root stays listed in the fixture's made_,
        // so a test may parse in a loop without losing track of its trees.
        root_ = ParseInto(tree_, source);
        made_.push_back(root_);
        return root_;
    }
    // The n-th element of a type in the parsed tree.
    MarkupElement* Find(int type, int n = 0) const {
        // n counts from 0, and elements that the parser makes itself count too, such as the INPUT
        // of an ISINDEX.
        return FindElementOfType(root_, type, n);
    }
    std::u16string Value(const MarkupElement* element) const {
        // A missing attribute comes back as the text "(null)", which the SELECT without options
        // relies on below.
        return Text(element->GetAttrText(kAttrValue, 0, false, nullptr));
    }

    MarkupElement* root_ = nullptr;
};

TEST_F(ElementQueriesTest, FramesetSizes) {
    // The three row entries cover a percentage, a bare star and a weighted star, with a blank
    // after the first comma. As the checks show, unit 1 is a percentage, unit 0 a star share and
    // unit 2 a plain number.
    Parse(u"<frameset rows=\"30%, *,2*\" cols=\"abc, 10 \"><frame></frameset>");
    MarkupElement* frameset = Find(kTagFrameset);
    ASSERT_NE(frameset, nullptr);
    const struct {
        int index, value, unit;
    } rows[] = {{0, 30, 1}, {1, 1, 0}, {2, 2, 0}};
    for (const auto& row : rows) {
        // Starting at -7, which no entry yields, makes an output that was left unwritten fail the
        // comparison.
        int value = -7, unit = -7;
        EXPECT_EQ(frameset->GetFramesetRowSize(row.index, value, unit), 1) << row.index;
        EXPECT_EQ(value, row.value) << row.index;
        EXPECT_EQ(unit, row.unit) << row.index;
    }
    int value = -7, unit = -7;
    // The entries have indexes 0 to 2, so 3 is the first one past the end and is answered with 0
    // instead of a size.
    EXPECT_EQ(frameset->GetFramesetRowSize(3, value, unit), 0);
    EXPECT_EQ(frameset->GetFramesetColSize(0, value, unit), 0) << "an entry starting with a letter";
    EXPECT_EQ(frameset->GetFramesetColSize(1, value, unit), 1);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(frameset->CountFramesetRows(), 3);
    // The count goes by entries, not by usable sizes: "abc" counts although asking for its size
    // fails.
    EXPECT_EQ(frameset->CountFramesetCols(), 2);
    EXPECT_EQ(Find(kTagFrame)->CountFramesetRows(), 0);
    // The free function takes the list itself. The fraction is dropped, not rounded, and a blank
    // before the percent sign does not hide it: "12.5 %" gives 12 with unit 1.
    EXPECT_EQ(GetFramesetSize(u"12.5 %", 0, value, unit), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(GetFramesetSize(nullptr, 0, value, unit), 0);
}

TEST_F(ElementQueriesTest, ListTypes) {
    // The LIs are numbered across all lists: 0 in the plain OL, 1 in the UL, 2 and 3 in the OL
    // with a type, 4 in the MENU.
    Parse(u"<ol><li>a</ol><ul><li>b</ul><ol type=a><li>c<li type=I>d</ol><menu><li>e</menu><p type=x>");
    EXPECT_EQ(Find(kTagLi, 0)->GetListType(), kListDecimal);
    EXPECT_EQ(Find(kTagLi, 1)->GetListType(), kStyleDisc);
    // This LI has no type of its own and takes "a" from its OL; the next one overrides the list
    // with its own "I".
    EXPECT_EQ(Find(kTagLi, 2)->GetListType(), kListLowerAlpha);
    EXPECT_EQ(Find(kTagLi, 3)->GetListType(), kListUpperRoman);
    EXPECT_EQ(Find(kTagLi, 4)->GetListType(), kStyleDisc);
    // The P has a type attribute, but it is not part of a list, so the attribute is not consulted
    // and the answer is 1.
    EXPECT_EQ(Find(kTagP)->GetListType(), 1);
    EXPECT_EQ(Make(kTagLi)->GetListType(), 1) << "an LI without a list";
}

TEST_F(ElementQueriesTest, TableCells) {
    Parse(u"<table bgcolor=#102030><tr bgcolor=red><td>a<td bgcolor=blue rowspan=3>b</table>");
    // The first cell has no colour and takes red from its row, ahead of the table's #102030. The
    // second cell's own blue wins over the row.
    EXPECT_EQ(Find(kTagTd, 0)->GetCellBgColor(), LookupNamedColor(u"red", 3));
    EXPECT_EQ(Find(kTagTd, 1)->GetCellBgColor(), LookupNamedColor(u"blue", 4));
    EXPECT_EQ(Find(kTagTable)->GetCellBgColor(), MakeRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(Find(kTagTr)->GetCellBgColor(), -1) << "only cells and tables";
    // A cell without ROWSPAN spans one row.
    EXPECT_EQ(Find(kTagTd, 0)->GetRowSpan(), 1);
    EXPECT_EQ(Find(kTagTd, 1)->GetRowSpan(), 3);
}

// Keeps each drawing call as five numbers, a letter code for the shape followed by its data, so
// that a test can compare calls in order. The last argument of each drawing method is ignored.
class RecordingDevice : public DocumentCanvas {
public:
    // Doubling makes converted lengths differ from unconverted ones, so a coordinate that skipped
    // the conversion shows up in the recorded call.
    int ToScreenLength(int length) override { return length * 2; }
    void DrawRectangle(int left, int top, int right, int bottom, int) override {
        calls.push_back({'r', left, top, right, bottom});
    }
    void DrawEllipse(int left, int top, int right, int bottom, int) override {
        calls.push_back({'e', left, top, right, bottom});
    }
    void DrawPolygon(const int* points, int count, int) override {
        // Records the number of points and the first point, and fills the last slot with 0. It
        // reads points[0] and points[1], so a polygon needs at least one point.
        calls.push_back({'p', count, points[0], points[1], 0});
    }
    std::vector<std::array<int, 5>> calls;
};

// The shape is placed at (5, 7) inside an image of 100 by 80, and the rectangle returned is its
// bounding box. Coordinates "10,20,50,60" become 15, 27, 55, 67, and "0,0,500,900" is cut to 5 +
// 100 and 7 + 80.
TEST_F(ElementQueriesTest, AreaShapes) {
    // The circle "40,30,10" has its centre at (45, 37) after the offset, and its box runs from
    // centre - radius + 1 to centre + radius + 1: 36, 28, 56, 48. The polygon has seven numbers;
    // the odd last one is dropped, and the points (0,0), (90,10), (40,70) give the box 5, 7, 95,
    // 77.
    const struct {
        const char* name;
        std::u16string attributes;
        int answer;
        std::array<int, 4> rect;
    } cases[] = {
        {"rectangle", u"coords=\"10,20,50,60\"", 1, {15, 27, 55, 67}},
        {"rectangle with junk between numbers", u"shape=rect coords=\"10,,20 ;x50 , 60abc\"", 1, {15, 27, 55, 67}},
        {"negative numbers count as 0", u"coords=\"-10,-20,30,40\"", 1, {5, 7, 35, 47}},
        {"clipped to the image", u"coords=\"0,0,500,900\"", 1, {5, 7, 105, 87}},
        {"reversed corners keep a width of 1", u"coords=\"50,50,10,10\"", 1, {55, 57, 56, 58}},
        {"three numbers are no rectangle", u"coords=\"1,2,3\"", 0, {}},
        {"no digits", u"coords=\"abc\"", 0, {}},
        {"empty coordinates", u"coords=\"\"", 0, {}},
        {"no coordinates", u"shape=circle", 0, {}},
        {"circle", u"shape=circle coords=\"40,30,10\"", 1, {36, 28, 56, 48}},
        {"short circle", u"shape=circ coords=\"40,30\"", 0, {}},
        {"polygon", u"shape=poly coords=\"0,0,90,10,40,70,7\"", 1, {5, 7, 95, 77}},
        {"one number is no polygon", u"shape=polygon coords=\"4\"", 0, {}},
        {"default shape", u"shape=default coords=\"0,0,10,10\"", 0, {}},
    };
    for (const auto& c : cases) {
        Parse(u"<map><area " + c.attributes + u"></map>");
        MarkupElement* area = Find(kTagArea);
        ASSERT_NE(area, nullptr) << c.name;
        std::array<int, 4> rect{-1, -1, -1, -1};
        // Without a canvas the call still works out the rectangle, so shapes can be tested without
        // drawing. The null last argument means no image to take scale factors from.
        EXPECT_EQ(area->DrawAreaShape(nullptr, 5, 7, 100, 80, 0, rect.data(), nullptr), c.answer) << c.name;
        // The rectangle is compared just for accepted shapes; what a refused shape leaves in it is
        // not part of the test.
        if (c.answer) {
            EXPECT_EQ(rect, c.rect) << c.name;
        }
    }
}

TEST_F(ElementQueriesTest, AreaShapesScaleAndDraw) {
    Parse(u"<img src=a.png><map><area shape=circle coords=\"40,30,10\"><area coords=\"0,0,10,10\">"
          u"<area shape=poly coords=\"10,10,20,20\"></map>");
    MarkupElement* image = Find(kTagImg);
    // The scale attributes are in thousandths: 2000 doubles the width and 500 halves the height.
    // The circle's centre (40, 30) thus moves to (80, 15). The two factors differ so that mixing
    // up the axes would show.
    ASSERT_EQ(image->SetAttr(kAttrImageScaleX, kValueNumber, 2000, false, 0, false), 0);
    ASSERT_EQ(image->SetAttr(kAttrImageScaleY, kValueNumber, 500, false, 0, false), 0);
    std::array<int, 4> rect{};
    EXPECT_EQ(Find(kTagArea)->DrawAreaShape(nullptr, 0, 0, 200, 200, 0, rect.data(), image), 1);
    // Centre (80, 15), radius 10 * 0.5.
    EXPECT_EQ(rect, (std::array<int, 4>{76, 11, 86, 21}));

    RecordingDevice device;
    // No image is passed here, so the shapes are drawn unscaled, and the null rectangle shows that
    // a caller may ask for drawing alone.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Find(kTagArea, i)->DrawAreaShape(&device, 1, 1, 200, 200, 0, nullptr, nullptr), 1);
    // Asserted, not merely expected, because the lines below index into the calls.
    ASSERT_EQ(device.calls.size(), 3u);
    // With the offset (1, 1) the centre is (41, 31), and the box 32, 22, 52, 42 is then doubled by
    // ToScreenLength.
    EXPECT_EQ(device.calls[0], (std::array<int, 5>{'e', 2 * 32, 2 * 22, 2 * 52, 2 * 42}));
    EXPECT_EQ(device.calls[1], (std::array<int, 5>{'r', 2, 2, 22, 22}));
    // Two points were given, and the first one, (10, 10), becomes (11, 11) with the offset and
    // (22, 22) on the canvas.
    EXPECT_EQ(device.calls[2], (std::array<int, 5>{'p', 2, 22, 22, 0}));
}

TEST_F(ElementQueriesTest, FormControlSizes) {
    // SIZE on a TEXTAREA holds "rows,columns". A TEXTAREA without attributes answers 2 and 20; the
    // one with ROWS=3 and SIZE=9 answers 3 and 0; an INPUT answers 0 for both.
    Parse(u"<textarea size=\"5,40\"></textarea><textarea></textarea><textarea rows=3 size=9></textarea>"
          u"<input size=0><input type=password><input type=checkbox size=0><input size=7>"
          u"<select multiple></select><select></select>");
    const struct {
        MarkupElement* element;
        int rows, cols;
    } cases[] = {
        {Find(kTagTextarea, 0), 5, 40}, {Find(kTagTextarea, 1), 2, 20}, {Find(kTagTextarea, 2), 3, 0},
        {Find(kTagInput, 0), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.element->GetRows(), c.rows);
        EXPECT_EQ(c.element->GetCols(), c.cols);
    }
    // A text field with SIZE=0 gets the default of 20, as does a password field without SIZE. The
    // check box keeps its 0.
    EXPECT_EQ(Find(kTagInput, 0)->GetInputSize(), 20);
    EXPECT_EQ(Find(kTagInput, 1)->GetInputSize(), 20);
    EXPECT_EQ(Find(kTagInput, 2)->GetInputSize(), 0);
    EXPECT_EQ(Find(kTagInput, 3)->GetInputSize(), 7);
    EXPECT_EQ(Find(kTagSelect, 0)->IsMultipleSelect(), 1);
    EXPECT_EQ(Find(kTagSelect, 1)->IsMultipleSelect(), 0);
    EXPECT_EQ(Find(kTagInput, 0)->IsMultipleSelect(), 0);
    EXPECT_EQ(IsFormFieldType(Find(kTagTextarea)), 1);
    EXPECT_EQ(IsFormFieldType(Find(kTagSelect)), 1);
    EXPECT_EQ(IsFormFieldType(root_), 0);
}

TEST_F(ElementQueriesTest, SelectValueAfterParsing) {
    // The value of a SELECT lists the indexes of its selected options, joined by commas. Indexes
    // run on through an OPTGROUP: in the second list a is 0, b is 1 and c is 2, which gives "0,2".
    Parse(u"<select><option>a<option selected>b<option selected>c</select>"
          u"<select multiple><optgroup><option selected>a</optgroup><option>b<option selected>c</select>"
          u"<select><option>a<option>b</select>"
          u"<select></select>");
    EXPECT_EQ(Value(Find(kTagSelect, 0)), u"1") << "only the first without MULTIPLE";
    EXPECT_EQ(Value(Find(kTagSelect, 1)), u"0,2");
    EXPECT_EQ(Value(Find(kTagSelect, 2)), u"0") << "none selected";
    EXPECT_EQ(Value(Find(kTagSelect, 3)), u"(null)") << "no options";
}

TEST_F(ElementQueriesTest, Forms) {
    // The INPUTs are numbered with the one that ISINDEX makes: 0 is "a", 1 the ISINDEX's field, 2
    // and 3 the radio buttons, 4 the one outside.
    Parse(u"<form><input name=a><isindex><select><option>o</select><img src=i.png></form>"
          u"<form><input type=radio name=Choice><input type=radio name=choice><textarea></textarea></form>"
          u"<input name=outside>");
    MarkupElement* first_form = Find(kTagForm, 0);
    MarkupElement* second_form = Find(kTagForm, 1);
    // The first number is read from the tree instead of being assumed; the test relies just on it
    // not being -1, which means no form, and on the second form having the next number.
    const int first = first_form->GetFormNumber();
    EXPECT_NE(first, -1);
    EXPECT_EQ(second_form->GetFormNumber(), first + 1);
    EXPECT_EQ(Find(kTagInput, 0)->GetFormNumber(), first);
    EXPECT_EQ(Find(kTagInput, 2)->GetFormNumber(), first + 1);
    EXPECT_EQ(Find(kTagInput, 4)->GetFormNumber(), -1);
    EXPECT_EQ(Find(kTagInput, 4)->FindFormElement(), nullptr);
    EXPECT_EQ(Find(kTagTextarea)->FindFormElement(), second_form);
    EXPECT_EQ(Find(kTagInput, 0)->FindFormElement(), first_form);
    // The ISINDEX's own text field belongs to the ISINDEX.
    EXPECT_EQ(Find(kTagInput, 1)->FindFormElement(), Find(kTagIsindex));

    // This INPUT does not come from the parser, so its form has to be found through its place in
    // the tree. It is asked after AppendTo for that reason.
    MarkupElement* scripted = Make(kTagInput, {}, 0, kInsertedByScript);
    scripted->AppendTo(second_form);
    EXPECT_EQ(scripted->GetFormNumber(), first + 1) << "made by a script inside a FORM";

    // The first argument is a form number, or -1 to accept controls of any form. The second lets
    // OPTIONs through and the third images. The search starts after the element asked.
    EXPECT_EQ(first_form->NextFormControl(first, false, false), Find(kTagInput, 0));
    // The ISINDEX's field lies between the two but is passed over, since it belongs to the ISINDEX
    // and not to the form.
    EXPECT_EQ(Find(kTagInput, 0)->NextFormControl(first, false, false), Find(kTagSelect));
    EXPECT_EQ(Find(kTagSelect)->NextFormControl(-1, true, false), Find(kTagOption)) << "OPTIONs have no form number";
    EXPECT_EQ(Find(kTagSelect)->NextFormControl(first, false, true), Find(kTagImg));
    // With a form number the search ends with null instead of running on into the second form;
    // with -1, in the next check, it does run on.
    EXPECT_EQ(Find(kTagSelect)->NextFormControl(first, false, false), nullptr);
    EXPECT_EQ(Find(kTagSelect)->NextFormControl(-1, false, false), Find(kTagInput, 2));
    EXPECT_EQ(second_form->FindFirstFormControl(), Find(kTagInput, 2));
    EXPECT_EQ(Find(kTagImg)->FindFirstFormControl(), nullptr);

    // Radio buttons of one group, names compared without case.
    MarkupElement* radio_a = Find(kTagInput, 2);
    MarkupElement* radio_b = Find(kTagInput, 3);
    // Neither button has a form object yet, and the first one counts as submittable. Once the
    // other button of its group is checked, the answer turns to 0.
    EXPECT_EQ(radio_a->IsSubmittable(&tree_), 1);
    // The pointer travels as a number in the attribute, hence the cast to an integer. The checks
    // below mean nothing if it was not stored, so the result is asserted.
    ASSERT_EQ(radio_b->SetAttr(kAttrFormObject, kValueNumber, reinterpret_cast<std::intptr_t>(CheckedObject(true)),
                               false, 0, false),
              0);
    EXPECT_EQ(radio_a->IsSubmittable(&tree_), 0);
    EXPECT_EQ(radio_b->IsSubmittable(&tree_), 1);
    EXPECT_EQ(Find(kTagInput, 4)->IsSubmittable(&tree_), 1) << "outside any form";
}

TEST_F(ElementQueriesTest, SearchesAndText) {
    Parse(u"<div id=top lang=fr><a name=n1>x</a><map name=m><area></map><p id=n1><span>t</span></p>"
          u"<title>T</title><br></div><div id=empty> <b></b></div><div><hr></div>");
    MarkupElement* top = Find(kTagDiv, 0);
    // Both the A with name n1 and the P with id n1 match; the P comes later among the children and
    // is met first.
    EXPECT_EQ(top->FindByNameOrId(u"n1"), Find(kTagP)) << "children from the last first";
    EXPECT_EQ(top->FindById(u"n1"), Find(kTagP));
    EXPECT_EQ(top->FindByNameOrId(u"m"), Find(kTagMap));
    EXPECT_EQ(top->FindByNameOrId(u"top"), top);
    EXPECT_EQ(top->FindById(u"N1"), nullptr) << "exact comparison";
    EXPECT_EQ(top->FindByNameOrId(nullptr), nullptr);
    EXPECT_EQ(root_->FindDescendantOfType(kTagSpan), Find(kTagSpan));
    EXPECT_EQ(root_->FindTitleElement(), Find(kTagTitle));
    EXPECT_EQ(Find(kTagSpan)->HasAncestorOfType(kTagP), 1);
    // The search begins at the parent, so an element is not its own ancestor.
    EXPECT_EQ(Find(kTagSpan)->HasAncestorOfType(kTagSpan), 0);
    // The SPAN has no lang; the answer comes from the DIV two levels up.
    EXPECT_EQ(Text(Find(kTagSpan)->GetLanguage()), u"fr");
    EXPECT_EQ(Find(kTagDiv, 1)->GetLanguage(), nullptr);

    EXPECT_EQ(top->HasVisibleContent(), 1);
    // This DIV holds a blank and an empty B, neither of which counts as visible. The HR in the
    // next DIV counts without any text.
    EXPECT_EQ(Find(kTagDiv, 1)->HasVisibleContent(), 0);
    EXPECT_EQ(Find(kTagDiv, 2)->HasVisibleContent(), 1);

    // Starts at -1 so that the 0 expected for an element without an id must have been written by
    // GetId.
    int length = -1;
    EXPECT_EQ(Text(top->GetId(length)), u"top");
    EXPECT_EQ(length, 3);
    EXPECT_EQ(Find(kTagSpan)->GetId(length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Text(Find(kTagA)->GetAnchorName()), u"n1");
    // The MAP has a name, but just an A's name is an anchor name here.
    EXPECT_EQ(Find(kTagMap)->GetAnchorName(), nullptr);

    MarkupElement* text = Find(kTagSpan)->FirstChildElement();
    EXPECT_EQ(text->SetText(u"longer text", 11), 0);
    EXPECT_EQ(Text(text->Text()), u"longer text");
    // The length is that of the new text, so the P sees the change made two levels below it.
    EXPECT_EQ(Find(kTagP)->TextLength(), 11);
    EXPECT_EQ(Find(kTagSpan)->SetText(u"x", 1), -1) << "only text nodes";
}

TEST_F(ElementQueriesTest, LinksAndResources) {
    // IMG, OBJECT and TABLE each keep their resource in a different attribute: src, data and
    // background. The P has none of them.
    Parse(u"<a href=\"http://example.org/page\">x</a><img src=\"http://example.org/i.png\">"
          u"<object data=\"http://example.org/o.swf\"></object><table background=\"http://example.org/b.gif\"></table>"
          u"<p>");
    EXPECT_EQ(Text(Find(kTagA)->GetAnchorUrlName()), u"http://example.org/page");
    EXPECT_EQ(Find(kTagImg)->GetAnchorUrlName(), nullptr);
    const struct {
        MarkupElement* element;
        const char16_t* url;
    } cases[] = {
        {Find(kTagImg), u"http://example.org/i.png"},
        {Find(kTagObject), u"http://example.org/o.swf"},
        {Find(kTagTable), u"http://example.org/b.gif"},
    };
    for (const auto& c : cases) {
        UrlHandle url;
        c.element->GetResourceUrl(url, true);
        ASSERT_FALSE(url.IsEmpty()) << c.element->Type();
        UrlHandle expected;
        // The expected handle comes from the same manager that the fixture uses, and the handles
        // are compared instead of their texts.
        url_manager_->GetUrl(c.url, expected);
        EXPECT_TRUE(url == expected) << c.element->Type();
    }
    UrlHandle none;
    // An element without a resource leaves the handle empty, which is how a caller tells the two
    // cases apart.
    Find(kTagP)->GetResourceUrl(none, false);
    EXPECT_TRUE(none.IsEmpty());
}

}  // namespace
}  // namespace velka
