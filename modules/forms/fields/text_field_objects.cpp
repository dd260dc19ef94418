// The text area's and the file input's form objects: their value is the
// text of their widget.

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "core/language/language_table.h"
#include "core/status.h"
#include "core/text/uni_string.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "forms/fields/field_kinds.h"
#include "forms/fields/widget_field.h"
#include "forms/filechooser/file_chooser_widget.h"
#include "forms/textarea/text_area_widget.h"

namespace velka {

namespace {

// Language texts of the choose button.
constexpr int kChooseFileText = 20046;

// Matches an attribute value against a keyword that must be passed in upper case, since only the
// value is folded and only for a to z. One surrounding pair of double quotes is dropped first, so
// both hard and "hard" match HARD. A null value matches nothing.
bool KeywordIs(const char16_t* text, const char16_t* upper) {
    if (!text) return false;
    std::u16string value(text);
    // The size test keeps a lone quote from passing as both ends of a pair, where size minus 2
    // would wrap around.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.substr(1, value.size() - 2);
    std::u16string expected(upper);
    if (value.size() != expected.size()) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        char16_t c = value[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (c != expected[i]) return false;
    }
    return true;
}

const char16_t* WrapOf(const MarkupElement* element) {
    static const char16_t kWrap[] = u"WRAP";
    return element->GetAttrByName(kWrap, kNsHtml, false, nullptr);
}

class TextAreaFieldObject : public WidgetField<FormFieldObject> {
public:
    using WidgetField::WidgetField;

    // Answers the length even when buffer is null, so a caller can measure first, allocate, and
    // call again. Both calls need the same for_submit, because the hard form of the text may have
    // another length.
    int GetValueText(char16_t* buffer, bool for_submit) override {
        // The cast holds because CreateTextAreaFieldObject hands Finish nothing but a
        // TextAreaWidget.
        auto* area = static_cast<TextAreaWidget*>(core_.GetWidget());
        if (!area) return 0;
        const bool hard = for_submit && KeywordIs(WrapOf(core_.Element()), u"HARD");
        const int length = area->GetTextLength(hard);
        if (buffer && length > 0) area->CopyText(buffer, length, hard);
        return length;
    }
    // Having no widget counts as success: there is nothing to set, and the text is dropped.
    int SetValueText(const char16_t* text) override {
        Widget* widget = core_.GetWidget();
        if (!widget) return kStatusOk;
        VELKA_RETURN_IF_FAILED(widget->SetText(text ? text : u""));
        widget->Invalidate();
        return kStatusOk;
    }
};

class FileFieldObject : public WidgetField<FormFieldObject> {
public:
    using WidgetField::WidgetField;

    // Follows the same measure-then-copy pattern as the text area; the submit flag makes no
    // difference to a path.
    int GetValueText(char16_t* buffer, bool) override {
        auto* chooser = static_cast<FileChooserWidget*>(core_.GetWidget());
        if (!chooser) return 0;
        const int length = chooser->GetTextLength();
        if (buffer && length > 0) chooser->CopyText(buffer, length, 0);
        return length;
    }
    int SetValueText(const char16_t* text) override {
        Widget* widget = core_.GetWidget();
        if (!widget) return kStatusOk;
        VELKA_RETURN_IF_FAILED(widget->SetText(text ? text : u""));
        widget->Invalidate();
        return kStatusOk;
    }
};

// Last step of both creators. The widget is adopted while the unique_ptr still owns the object, so
// a failed Adopt deletes the object and leaves out as the creator set it, null. Only after success
// does ownership pass to the caller.
template <typename Object, typename Made>
int Finish(std::unique_ptr<Object>& object, Made* widget, FormFieldObject*& out) {
    FieldCore& core = object->Core();
    VELKA_RETURN_IF_FAILED(core.Adopt(widget));
    out = object.release();
    return kStatusOk;
}

}  // namespace

// Answers either buffer or fallback, so the result is valid only as long as the one it points to.
// A text that does not fit is not cut short: with a capacity of 64, 63 characters still fit and 64
// give the fallback.
const char16_t* FormLanguageText(int id, const char16_t* fallback, char16_t* buffer, int capacity) {
    UniString text;
    if (!GlobalLanguageTable || GlobalLanguageTable->GetString(id, text) < 0 || !text.Text() || !*text.Text() ||
        text.Length() >= capacity)
        return fallback;
    // The extra character copied is the terminating zero, which the capacity test left room for.
    std::copy(text.Text(), text.Text() + text.Length() + 1, buffer);
    return buffer;
}

int CreateTextAreaFieldObject(MarkupElement* element, DrawingDevice* device, bool no_wrap, FormFieldObject*& out) {
    out = nullptr;
    auto object = std::unique_ptr<TextAreaFieldObject>(
        new (std::nothrow) TextAreaFieldObject(element, device, kFieldTypeTextArea));
    TextAreaWidget* area = nullptr;
    // The tests run in order, so no widget is made when the object could not be allocated.
    if (!object || CreateTextAreaWidget(area) < 0 || !area) return kStatusOutOfMemory;
    area->SetReadOnly(element->HasAttr(kAttrReadonly, kNsHtml) != 0);
    const char16_t* wrap = WrapOf(element);
    // Wrapping stays on when WRAP is missing, as a null value matches no keyword. HARD matters
    // only later, when GetValueText runs for a submission.
    area->SetWrap(!no_wrap && !KeywordIs(wrap, u"OFF"));
    return Finish(object, area, out);
}

int CreateFileFieldObject(MarkupElement* element, DrawingDevice* device, FormFieldObject*& out) {
    out = nullptr;
    auto object = std::unique_ptr<FileFieldObject>(new (std::nothrow) FileFieldObject(element, device, kInputFile));
    FileChooserWidget* chooser = nullptr;
    if (!object || CreateFileChooserWidget(chooser) < 0 || !chooser) return kStatusOutOfMemory;
    // The chooser keeps this bare pointer and reads the ACCEPT list through it at each click, so
    // the element must still exist then.
    chooser->SetOwnerElement(element);
    chooser->ApplyEnabledState();
    char16_t label[64];
    // Replaces the caption that the chooser's constructor may have set from its own language text.
    chooser->SetButtonText(FormLanguageText(kChooseFileText, u"Browse...", label, 64));
    return Finish(object, chooser, out);
}

}  // namespace velka
