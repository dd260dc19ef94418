// Form reset in a content document: each control of the form gets back
// the value its markup gave it.

#include <string>

#include "core/status.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/content_document.h"

namespace velka {

namespace {

// Input types not listed here keep their present value and count as success.
int ResetInput(const MarkupElement* input, FormFieldObject* control) {
    switch (input->GetInputType()) {
    case kInputText:
    case kInputPassword: {
        // Null when there is no VALUE, which resets the field to empty text.
        const char16_t* value = input->GetAttrText(kAttrValue, kNsHtml, false, nullptr);
        return control->SetValueText(value ? value : u"");
    }
    case kInputCheckbox:
    case kInputRadio: return control->SetValueText(input->HasAttr(kAttrChecked, kNsHtml) ? u"true" : u"false");
    // A file field is always emptied; its VALUE attribute is not consulted.
    case kInputFile: return control->SetValueText(u"");
    default: return kStatusOk;
    }
}

// Every OPTION below the SELECT in order, counting from 0, takes its
// SELECTED state.
int ResetSelect(const MarkupElement* select, SelectFieldObject* list) {
    // Done before the loop, which then sets each option; -1 is no option's index, as those start
    // at 0.
    VELKA_RETURN_IF_FAILED(list->SelectOnly(-1));
    int index = 0;
    // The first node after the whole subtree, or null when the SELECT's subtree ends the document;
    // the loop stops at either.
    const TreeNode* end = select->NextSkipChildren();
    for (const TreeNode* node = select->Next(); node && node != end; node = node->Next()) {
        const auto* option = static_cast<const MarkupElement*>(node);
        // Other nodes are passed without using up an index, but their children are still visited:
        // an option, then a group of two, get 0, 1 and 2.
        if (!option->IsHtmlType(kTagOption)) continue;
        VELKA_RETURN_IF_FAILED(list->SetSelected(index++, option->HasAttr(kAttrSelected, kNsHtml) != 0));
    }
    return kStatusOk;
}

// The text area's own text without the line breaks it starts with.
int ResetTextArea(const MarkupElement* area, FormFieldObject* control) {
    // One unit more than the text for the terminator; the resize then cuts the string to the
    // length GetText returns.
    std::u16string text(static_cast<std::size_t>(area->TextLength()) + 1, u'\0');
    text.resize(static_cast<std::size_t>(area->GetText(text.data(), static_cast<int>(text.size()))));
    // For "\r\nabc" start is 2 and the control gets "abc"; a text of nothing but line breaks gives
    // npos and so an empty value.
    const std::size_t start = text.find_first_not_of(u"\r\n");
    const int status = control->SetValueText(start == std::u16string::npos ? u"" : text.c_str() + start);
    return status < 0 ? kStatusOutOfMemory : kStatusOk;
}

}  // namespace

// Walks the whole tree, since controls are matched by form number and not by their place under a
// FORM. A failure ends the walk, and controls already reset keep their initial values.
int ContentDocument::ResetForm(int form_number) {
    for (TreeNode* node = GetRootElement(); node; node = node->Next()) {
        auto* element = static_cast<MarkupElement*>(node);
        FormFieldObject* control = element->GetFormFieldObject();
        if (!control || element->GetFormNumber() != form_number) continue;
        // Stays OK for a control that matches no branch below, so the walk goes on.
        int status = kStatusOk;
        if (element->IsHtmlType(kTagInput))
            status = ResetInput(element, control);
        else if (auto* list = dynamic_cast<SelectFieldObject*>(control); list && element->IsHtmlType(kTagSelect))
            status = ResetSelect(element, list);
        else if (element->IsHtmlType(kTagTextarea))
            status = ResetTextArea(element, control);
        if (status < 0) return status;
    }
    return kStatusOk;
}

}  // namespace velka
