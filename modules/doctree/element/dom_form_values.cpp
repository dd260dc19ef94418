/*
 * Gives scripts the live state of form controls: value text, checked state and list selection. The
 * value, checked and selected-index getters ask the control's form object first, then the text
 * kept in kAttrFormValue, and then what the markup says. The setters choose between form object
 * and attribute in the same order, so a value, check or index set without a form object is found
 * again by its getter. KeepFormValue carries an object's text over to that attribute.
 */
#include <memory>
#include <new>
#include <string>

#include "core/status.h"
#include "core/text/text_buffer.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/document_hooks.h"
#include "doctree/services/form_field_object.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

// Appends the form object's value text; 0 or -2.
int AppendObjectValue(FormFieldObject* object, std::u16string& out) {
    // Asked with a null buffer, the object only reports its length; the buffer below gets one more
    // unit for a terminator.
    const int length = object->GetValueText(nullptr, false);
    if (length <= 0) return kStatusOk;
    std::unique_ptr<char16_t[]> text(new (std::nothrow) char16_t[length + 1]);
    if (!text) return kStatusOutOfMemory;
    const int written = object->GetValueText(text.get(), false);
    // Capped at the first length, so a second call that reports more than was measured cannot
    // extend the append.
    out.append(text.get(), written < length ? written : length);
    return kStatusOk;
}

// A file input shows only the name of the file: the first parameter of the
// value, unquoted, after its last backslash.
std::u16string FileNameOf(const std::u16string& value) {
    std::size_t end = value.find(u';');
    std::u16string first = value.substr(0, end);
    std::size_t start = 0;
    while (start < first.size() && IsMarkupSpace(first[start])) ++start;
    std::size_t stop = first.size();
    while (stop > start && IsMarkupSpace(first[stop - 1])) --stop;
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    // The value "C:\docs\a.txt";x is cut at the semicolon, loses its quotes here and ends as
    // a.txt.
    if (stop - start >= 2 && first[start] == u'"' && first[stop - 1] == u'"') ++start, --stop;
    first = first.substr(start, stop - start);
    const std::size_t slash = first.rfind(u'\\');
    return slash == std::u16string::npos ? first : first.substr(slash + 1);
}

std::u16string Decimal(int number) {
    std::u16string text;
    for (char c : std::to_string(number)) text += static_cast<char16_t>(c);
    return text;
}

}  // namespace

// Of the failures of layout only out of memory is passed on; any other counts as success, and the
// caller goes on with the boxes there are. With dirty_only, layout runs only when this element's
// own flags ask for it.
int MarkupElement::DomRunPendingLayout(DocumentTree* tree, bool dirty_only) {
    if (!tree || !tree->Document()) return kStatusOk;
    if (dirty_only && !(flags_ & (kReflowDirtyFlag | kRebuildFlag | kBoxToldFlag))) return kStatusOk;
    return tree->Document()->RunPendingLayout() == kStatusOutOfMemory ? kStatusOutOfMemory : kStatusOk;
}

int MarkupElement::DomGetFormValue(DocumentTree* tree, TextBuffer& out) {
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, true));
    std::u16string value;
    try {
        if (FormFieldObject* object = GetFormFieldObject()) {
            VELKA_RETURN_IF_FAILED(AppendObjectValue(object, value));
        } else if (const char16_t* stored = GetAttrText(kAttrFormValue, kNsHtml, false, nullptr)) {
            value = stored;
        } else if (IsHtmlType(kTagInput)) {
            if (const char16_t* text = GetAttrText(kAttrValue, kNsHtml, false, nullptr)) value = text;
        } else if (IsHtmlType(kTagTextarea)) {
            TextBuffer text;
            VELKA_RETURN_IF_FAILED(DomGetTextContent(text));
            if (text.Storage()) value = text.Storage();
        }
        // Applied whichever source the value came from, so the path is cut from a form object's
        // text and from stored text alike.
        if (IsFileInput(this)) value = FileNameOf(value);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    // The value is added to what out already holds; nothing here empties it first.
    return out.Append(value.c_str(), static_cast<int>(value.size()));
}

int MarkupElement::StoreFormValue(const char16_t* text) {
    if (FormFieldObject* object = GetFormFieldObject()) return object->SetValueText(text ? text : u"");
    return StoreAttrText(kAttrFormValue, text, false);
}

// Must run while the layout box is still attached, since the object is reached through it:
// DomRemoveFromParent calls this before it deletes the box. Without an object the attribute stays
// as it is, so an earlier kept value survives.
int MarkupElement::KeepFormValue() {
    FormFieldObject* object =
        layout_box_ && GlobalLayoutBoxQueries ? GlobalLayoutBoxQueries->BoxFormObject(layout_box_) : nullptr;
    if (!object) return kStatusOk;
    std::u16string value;
    try {
        VELKA_RETURN_IF_FAILED(AppendObjectValue(object, value));
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return StoreAttrText(kAttrFormValue, value.c_str(), false);
}

int MarkupElement::DomSetFormValue(DocumentTree* tree, const char16_t* text) {
    // Setting a file input changes nothing and still reports success.
    if (IsFileInput(this)) return kStatusOk;
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, false));
    return StoreFormValue(text);
}

// Any non-empty stored text counts as checked. Stored text is looked at before kAttrChecked, so a
// script's choice wins over the markup.
int MarkupElement::DomGetChecked() const {
    if (FormFieldObject* object = GetFormFieldObject(); object && object->IsCheckedKind())
        return object->IsChecked() ? 1 : 0;
    if (const char16_t* stored = GetAttrText(kAttrFormValue, kNsHtml, false, nullptr)) return *stored ? 1 : 0;
    return HasAttr(kAttrChecked, kNsHtml) ? 1 : 0;
}

int MarkupElement::DomSetChecked(bool checked) {
    if (FormFieldObject* object = GetFormFieldObject(); object && object->IsCheckedKind())
        return object->SetValueText(checked ? u"true" : u"false");
    // Unchecked is stored as empty text, not as "false", which DomGetChecked would read as
    // checked.
    return StoreAttrText(kAttrFormValue, checked ? u"true" : u"", false);
}

int MarkupElement::DomGetSelectedIndex() const {
    if (auto* list = dynamic_cast<SelectFieldObject*>(GetFormFieldObject())) return list->SelectedIndex();
    // An index a script set before the list was made: the first of the
    // remembered indices, none when empty.
    if (const char16_t* remembered = GetAttrText(kAttrFormValue, kNsHtml, false, nullptr)) {
        // Empty text, which DomSetSelectedIndex stores for a negative index, comes back as -1
        // here.
        if (*remembered < u'0' || *remembered > u'9') return -1;
        int index = 0;
        // Reading stops at the first non-digit, so "12 15" gives 12. The bound prevents overflow:
        // the largest index that still takes a digit is 99999999, which grows to at most 999999999
        // and fits an int.
        for (; *remembered >= u'0' && *remembered <= u'9' && index < 100000000; ++remembered)
            index = index * 10 + (*remembered - u'0');
        return index;
    }
    if (!FirstChildElement()) return -1;
    int index = 0;
    for (MarkupElement* child = FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!child->IsHtmlType(kTagOption)) continue;
        if (child->HasAttr(kAttrSelected, kNsHtml)) return index;
        ++index;
    }
    // With children but none of them an option marked selected, the first index is the answer; -1
    // is kept for an element without children.
    return 0;
}

int MarkupElement::DomSetSelectedIndex(int index) {
    if (auto* list = dynamic_cast<SelectFieldObject*>(GetFormFieldObject())) return list->SelectOnly(index);
    // No index selects nothing: the remembered list is empty.
    return StoreAttrText(kAttrFormValue, index >= 0 ? Decimal(index).c_str() : u"", false);
}

// Unlike the selected index, the state of single options is not remembered without a list object:
// reading gives 0, and DomSetOptionSelected then does nothing and reports success.
int MarkupElement::DomIsOptionSelected(int index) const {
    auto* list = dynamic_cast<SelectFieldObject*>(GetFormFieldObject());
    return list ? list->IsSelected(index) : 0;
}

int MarkupElement::DomSetOptionSelected(int index, bool selected) {
    auto* list = dynamic_cast<SelectFieldObject*>(GetFormFieldObject());
    return list ? list->SetSelected(index, selected) : kStatusOk;
}

int MarkupElement::DomFormFieldObjectAction(DocumentTree* tree) {
    VELKA_RETURN_IF_FAILED(DomRunPendingLayout(tree, false));
    // Fetched only after layout has run, because layout can change the box through which the
    // object is reached.
    FormFieldObject* object = GetFormFieldObject();
    return object ? object->DefaultAction() : kStatusOk;
}

}  // namespace velka
