/*
 * Answers questions about form controls from an element's attributes and its place in the tree:
 * which form it belongs to, which control comes next, whether it may be submitted, and how large a
 * field is. Form membership rests on a number rather than on nesting: GetFormNumber yields it, and
 * FindFormElement, NextFormControl and IsSubmittable compare it. FinishSelect is the one that
 * writes, turning a SELECT's selected options into a VALUE text that it builds in the shared
 * scratch buffer and then stores as a copy.
 */
#include <cstdio>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/services/form_field_object.h"
#include "doctree/text/attribute_text.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"

namespace velka {

namespace {

// The selected-index list stops growing near the end of the scratch buffer.
constexpr int kSelectValueLimit = 1014;

// OPTION and IMG count only when the caller asks for them. FIELDSET and KEYGEN count here,
// although IsFormFieldType leaves both out.
bool IsFormControl(const MarkupElement& element, bool with_option, bool with_img) {
    if (!element.IsHtml()) return false;
    switch (element.Type()) {
    case kTagInput:
    case kTagSelect:
    case kTagKeygen:
    case kTagButton:
    case kTagTextarea:
    case kTagFieldset: return true;
    case kTagOption: return with_option;
    case kTagImg: return with_img;
    default: return false;
    }
}

int Number(const MarkupElement& element, int key, int default_value) {
    return static_cast<int>(element.GetAttr(key, kValueNumber, default_value, kNsHtml));
}

FormFieldObject* StoredFormObject(const MarkupElement& element) {
    return reinterpret_cast<FormFieldObject*>(element.GetAttr(kAttrFormObject, kValueNumber, 0, kNsHtml));
}

// Two missing names are equal, but a missing one never equals a present one. ASCII case is
// ignored.
bool SameName(const char16_t* a, const char16_t* b) {
    if (!a || !b) return !a && !b;
    for (; *a && *b; ++a, ++b)
        if (UpperAscii(*a) != UpperAscii(*b)) return false;
    // The loop ends at the shorter name, so this last comparison rejects prefixes: "ab" against
    // "abc" compares 0 with 'c'.
    return *a == *b;
}

const char16_t* NameText(const MarkupElement& element) {
    return reinterpret_cast<const char16_t*>(element.GetAttr(kAttrName, kValueText, 0, element.NamespaceIndex()));
}

// Numbers typed as a TEXTAREA's SIZE "rows,columns": the part before or
// after the comma; -1 without such a pair.
int SizePart(const MarkupElement& element, bool columns) {
    const auto* size = reinterpret_cast<const char16_t*>(element.GetAttr(kAttrSize, kValueText, 0, element.NamespaceIndex()));
    if (!size) return -1;
    const char16_t* comma = size;
    while (*comma && *comma != ',') ++comma;
    // A comma with nothing after it is no pair for either part: "5," gives -1 even for the rows,
    // while "5,40" gives 5 and 40.
    if (!*comma || !comma[1]) return -1;
    const char16_t* p = columns ? comma + 1 : size;
    while (IsMarkupSpace(*p)) ++p;
    int value = 0;
    // Digits are still consumed once the value reaches 100000 but no longer added, so it stays
    // below 1000000 and cannot overflow. A part without digits reads as 0.
    for (; IsAsciiDigit(*p); ++p)
        if (value < 100000) value = value * 10 + (*p - '0');
    return value;
}

// The element's own attribute wins, even an explicit 0. Next comes the SIZE pair, so a TEXTAREA
// with SIZE "5,40" and no COLS has 40 columns. The default applies only to a TEXTAREA with no
// SIZE; with SIZE "30", which is no pair, the result is 0.
int RowsOrCols(const MarkupElement& element, int key, bool columns, int textarea_default) {
    const int value = static_cast<int>(element.GetAttr(key, kValueNumber, 0, element.NamespaceIndex()));
    if (value != 0 || element.HasAttr(key, element.NamespaceIndex())) return value;
    if (!element.IsHtmlType(kTagTextarea) && !element.IsHtmlType(kTagInput)) return 0;
    const int part = SizePart(element, columns);
    if (part >= 0) return part;
    if (!element.HasAttr(kAttrSize, element.NamespaceIndex()) && element.IsHtmlType(kTagTextarea))
        return textarea_default;
    return 0;
}

}  // namespace

bool IsFormFieldType(const MarkupElement* element) {
    if (!element || !element->IsHtml()) return false;
    const int type = element->Type();
    return type == kTagInput || type == kTagButton || type == kTagSelect || type == kTagTextarea;
}

bool IsFileInput(const MarkupElement* element) {
    return element && element->IsHtmlType(kTagInput) &&
           element->GetAttr(kAttrType, kValueNumber, -1, kNsHtml) == kInputFile;
}

// -1 means the element belongs to no form. A FORM answers with its own index, and the other
// elements must produce that same index to be matched with it.
int MarkupElement::GetFormNumber() const {
    if (IsHtmlType(kTagForm)) return Number(*this, kAttrFormIndex, -1);
    // The walk starts at the element itself, so an ISINDEX and everything inside it get form
    // number 0.
    for (const MarkupElement* element = this; element; element = element->ParentElement())
        if (element->IsHtmlType(kTagIsindex)) return 0;
    // For an element inserted by script the stored form number is not consulted; the nearest FORM
    // ancestor decides.
    if (InsertedBy() == kInsertedByScript) {
        for (const MarkupElement* element = ParentElement(); element; element = element->ParentElement())
            if (element->IsHtmlType(kTagForm)) return element->GetFormNumber();
        return -1;
    }
    return Number(*this, kAttrFormNumber, -1);
}

// Walks backwards from the element itself to the nearest FORM or ISINDEX with the same number. The
// form need not be an ancestor of the field, and a FORM finds itself.
MarkupElement* MarkupElement::FindFormElement() const {
    const int number = GetFormNumber();
    if (number == -1) return nullptr;
    for (const MarkupElement* element = this; element; element = element->PrevActual())
        if ((element->IsHtmlType(kTagForm) || element->IsHtmlType(kTagIsindex)) && element->GetFormNumber() == number)
            return const_cast<MarkupElement*>(element);
    return nullptr;
}

// The search begins after this element and is not limited to its subtree, so a caller can step
// through the controls by calling again on each result. A form_number of -1 accepts controls of
// any form.
MarkupElement* MarkupElement::NextFormControl(int form_number, bool with_option, bool with_img) const {
    for (MarkupElement* element = NextActual(); element; element = element->NextActual())
        if (IsFormControl(*element, with_option, with_img) &&
            (form_number == -1 || element->GetFormNumber() == form_number))
            return element;
    return nullptr;
}

// The element itself is a candidate, and the walk ends where its subtree does. The set of types
// differs from IsFormControl: ISINDEX and OPTGROUP are included, KEYGEN and FIELDSET are not.
MarkupElement* MarkupElement::FindFirstFormControl() const {
    const TreeNode* end = NextSkipChildren();
    for (const TreeNode* node = this; node && node != end; node = node->Next()) {
        const auto* element = static_cast<const MarkupElement*>(node);
        if (!element->IsHtml()) continue;
        switch (element->Type()) {
        case kTagInput:
        case kTagSelect:
        case kTagButton:
        case kTagIsindex:
        case kTagTextarea:
        case kTagOptgroup: return const_cast<MarkupElement*>(element);
        default: break;
        }
    }
    return nullptr;
}

// The answer is false only when another radio button with the same name and form number is
// checked: of two radios named "size" in form 2, the unchecked one is refused once the other is
// checked. An element without a form or a name is accepted.
bool MarkupElement::IsSubmittable(const DocumentTree* document) const {
    const FormFieldObject* object = StoredFormObject(*this);
    if (object && object->IsCheckedKind() && object->IsChecked()) return true;
    const int number = GetFormNumber();
    if (number == -1 || !HasAttr(kAttrName, NamespaceIndex()) || !document || !document->GetRootElement()) return true;
    const char16_t* name = NameText(*this);
    const MarkupElement* root = document->GetRootElement();
    const TreeNode* end = root->NextSkipChildren();
    // The whole document is walked, not the form's subtree, because membership goes by form
    // number. An INPUT without TYPE reads as a text field and is skipped.
    for (const TreeNode* node = root; node && node != end; node = node->Next()) {
        const auto* other = static_cast<const MarkupElement*>(node);
        if (other == this || !other->IsHtmlType(kTagInput) || Number(*other, kAttrType, kInputText) != kInputRadio)
            continue;
        const FormFieldObject* other_object = StoredFormObject(*other);
        if (other_object && other_object->IsChecked() && other->GetFormNumber() == number &&
            SameName(NameText(*other), name))
            return false;
    }
    return true;
}

// A missing, zero or negative SIZE becomes 20 for text and password fields only; a checkbox
// without SIZE gives 0.
int MarkupElement::GetInputSize() const {
    const int size = static_cast<int>(GetAttr(kAttrSize, kValueNumber, 0, NamespaceIndex()));
    if (size < 1 && IsHtmlType(kTagInput)) {
        const int type = static_cast<int>(GetAttr(kAttrType, kValueNumber, kInputText, NamespaceIndex()));
        if (type == kInputText || type == kInputPassword) return 20;
    }
    return size;
}

int MarkupElement::GetRows() const { return RowsOrCols(*this, kAttrRows, false, 2); }
int MarkupElement::GetCols() const { return RowsOrCols(*this, kAttrCols, true, 20); }

bool MarkupElement::IsMultipleSelect() const {
    if (!IsHtmlType(kTagSelect)) return false;
    return static_cast<int>(GetAttr(kAttrMultiple, kValueBoolean, 0, NamespaceIndex()));
}

// Stores the indexes of the selected options as VALUE: with options 0, 2 and 5 selected, a
// multiple SELECT gets "0,2,5" and a single one gets "0".
void MarkupElement::FinishSelect(DocumentTree* tree) {
    if (!IsHtmlType(kTagSelect)) return;
    char16_t* out = AttributeScratch();
    int length = 0;
    const bool multiple = IsMultipleSelect();
    int index = 0;
    for (const MarkupElement* option = GetOptionByIndex(0); option; option = GetOptionByIndex(++index)) {
        if (!option->GetAttr(kAttrSelected, kValueBoolean, 0, option->NamespaceIndex())) continue;
        char number[16];
        const int n = std::snprintf(number, sizeof number, length ? ",%d" : "%d", index);
        // Tested before copying, so a number is never cut in half and the terminator still has
        // room; later selections are dropped.
        if (length + n > kSelectValueLimit) break;
        for (int i = 0; i < n; ++i) out[length++] = static_cast<unsigned char>(number[i]);
        if (!multiple) break;
    }
    // With nothing selected the first option counts as chosen. A SELECT without children gets no
    // VALUE at all.
    if (length == 0 && FirstChild()) out[length++] = '0';
    out[length] = 0;
    if (length == 0) return;
    char16_t* copy = MakeAttributeText(out, length, false, ReferenceMode::kLenient, false);
    if (copy) {
        if (SetAttr(kAttrValue, kValueText, reinterpret_cast<std::intptr_t>(copy), true, NamespaceIndex(), false) ==
            kStatusOk)
            return;
        // The copy still belongs to this function when storing it failed, so it is released here
        // before the failure is reported.
        ReleaseAttributeValue(kValueText, reinterpret_cast<std::intptr_t>(copy));
    }
    ReportBuildFailure(tree);
}

}  // namespace velka
