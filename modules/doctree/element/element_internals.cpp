/*
 * Reads and writes the values an element keeps in its attribute list for internal use, such as its
 * form field object, scroll position and a copy of its SRC, and searches PARAM elements for a
 * source or a type. The form field object is owned by its attribute entry: setting a new one
 * deletes the old one, and taking it passes ownership to the caller. The layout box's form object,
 * when there is a box, takes precedence over the stored one.
 */
#include <new>

#include "core/status.h"
#include "core/text/ascii.h"
#include "doctree/element/attribute_scratch.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/markup_names.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/services/form_field_object.h"
#include "doctree/services/layout_box_queries.h"
#include "doctree/text/character_classes.h"
#include "doctree/values/attr_keywords.h"
#include "doctree/values/url_value.h"
#include "url/records/url_handle.h"

namespace velka {

namespace {

// GetInputType reports this stored TYPE value as kInputButton, so callers have a single value to
// test for.
constexpr int kStoredPushbutton = 9;

// Walks the actual descendants of an element in document order, not into
// nested OBJECT or APPLET elements, to the PARAMs; visit answers true to
// stop.
template <typename Visit>
void ForEachParam(const MarkupElement* element, Visit visit) {
    // A PARAM is visited by itself, and the answer of visit does not matter because there is
    // nothing more to walk.
    if (element->IsHtmlType(kTagParam)) {
        visit(*element);
        return;
    }
    const TreeNode* end = element->NextSkipChildren();
    for (const TreeNode* node = element->FirstChild(); node && node != end;) {
        const auto* current = static_cast<const MarkupElement*>(node);
        // Jumping past the whole subtree keeps the PARAMs of a nested object from answering for
        // the outer one.
        if (current->IsHtmlType(kTagObject) || current->IsHtmlType(kTagApplet)) {
            node = current->NextSkipChildren();
            continue;
        }
        if (current->InsertedBy() <= kInsertedByScript && current->IsHtmlType(kTagParam) && visit(*current)) return;
        node = node->Next();
    }
}

const char16_t* ParamName(const MarkupElement& param) {
    return param.GetAttrText(kAttrName, param.NamespaceIndex(), false, nullptr);
}

const char16_t* ParamValue(const MarkupElement& param) {
    return param.GetAttrText(kAttrValue, param.NamespaceIndex(), false, nullptr);
}

}  // namespace

// An unknown element carries its name in an attribute. A known name is widened into the shared
// scratch buffer, so the result must be used or copied before the buffer is written again.
const char16_t* MarkupElement::GetTagName() const {
    const int type = Type();
    if (type == kElementUnknown)
        return reinterpret_cast<const char16_t*>(GetAttr(kAttrTagName, kValueText, 0, kNsHtml));
    if (type < kFirstHtmlTag) return nullptr;
    return WidenToAttributeScratch(TagTypeToName(type, NamespaceIndex()));
}

// Without TYPE a BUTTON is a submit button and an INPUT is a text field. Other elements also
// answer kInputText, so callers must check the element type themselves.
int MarkupElement::GetInputType() const {
    if (!IsHtmlType(kTagInput) && !IsHtmlType(kTagButton)) return kInputText;
    const int fallback = IsHtmlType(kTagButton) ? kInputSubmit : kInputText;
    const int type = static_cast<int>(GetAttr(kAttrType, kValueNumber, fallback, NamespaceIndex()));
    return type == kStoredPushbutton ? kInputButton : type;
}

void MarkupElement::GetScrollPosition(int& x, int& y) const {
    x = static_cast<int>(GetAttr(kAttrScrollX, kValueNumber, 0, kNsHtml));
    y = static_cast<int>(GetAttr(kAttrScrollY, kValueNumber, 0, kNsHtml));
}

int MarkupElement::SetScrollPosition(int x, int y) {
    if (SetAttr(kAttrScrollX, kValueNumber, x, false, kNsHtml, false) < 0) return kStatusOutOfMemory;
    return SetAttr(kAttrScrollY, kValueNumber, y, false, kNsHtml, false);
}

// The entry is written as an ElementOwnedObject pointer, so it is read back as one before the cast
// down.
FormFieldObject* MarkupElement::GetStoredFormFieldObject() const {
    auto* object = reinterpret_cast<ElementOwnedObject*>(GetAttr(kAttrFormObject, kValueNumber, 0, kNsHtml));
    return static_cast<FormFieldObject*>(object);
}

// When a layout box and the service exist, their answer is final, even if it is null; the stored
// object is not tried as well.
FormFieldObject* MarkupElement::GetFormFieldObject() const {
    if (layout_box_ && GlobalLayoutBoxQueries) return GlobalLayoutBoxQueries->BoxFormObject(layout_box_);
    return GetStoredFormFieldObject();
}

// The stored object is deleted first, so object must not be the one already stored here.
int MarkupElement::SetFormFieldObject(FormFieldObject* object) {
    DeleteStoredFormFieldObject();
    auto* owned = static_cast<ElementOwnedObject*>(object);
    return SetAttr(kAttrFormObject, kValueNumber, reinterpret_cast<std::intptr_t>(owned), false, kNsHtml, false);
}

FormFieldObject* MarkupElement::TakeStoredFormFieldObject() {
    const int index = FindEntry(kAttrFormObject, kNsHtml);
    if (index < 0) return nullptr;
    auto* object = reinterpret_cast<ElementOwnedObject*>(Attributes()[index].value);
    // Clearing the value without deleting hands ownership to the caller. The entry itself stays
    // and reads as null from now on.
    Attributes()[index].value = 0;
    return static_cast<FormFieldObject*>(object);
}

void MarkupElement::DeleteStoredFormFieldObject() {
    const int index = FindEntry(kAttrFormObject, kNsHtml);
    if (index < 0) return;
    delete reinterpret_cast<ElementOwnedObject*>(Attributes()[index].value);
    // Reset so that a later call deletes null, which does nothing, instead of the same object
    // twice.
    Attributes()[index].value = 0;
}

InlineImageRef* MarkupElement::GetImageHolder(bool second) const {
    const int key = second ? kAttrSecondInlineImage : kAttrInlineImage;
    return reinterpret_cast<InlineImageRef*>(GetAttr(key, kValueInlineImage, 0, kNsHtml));
}

int MarkupElement::StoreInternalUrl() {
    const std::intptr_t source = GetAttr(kAttrSrc, kValueUrl, 0, NamespaceIndex());
    std::intptr_t copy = source ? CopyUrlValue(source) : 0;
    // Without a SRC, or when copying it yields nothing, an empty handle is stored instead. After
    // success GetInternalUrl therefore has a handle to return.
    if (!copy) {
        auto* empty = new (std::nothrow) UrlHandle;
        copy = reinterpret_cast<std::intptr_t>(empty);
    }
    if (!copy) return kStatusOutOfMemory;
    if (SetAttr(kAttrSrcCopy, kValueUrl, copy, true, kNsHtml, false) < 0) {
        DeleteUrlValue(copy);
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

const UrlHandle* MarkupElement::GetInternalUrl() const {
    return reinterpret_cast<const UrlHandle*>(GetAttr(kAttrSrcCopy, kValueUrl, 0, kNsHtml));
}

// The three names have equal rank and document order decides: a MOVIE before a SRC wins. The first
// match ends the search even if its value is null.
const char16_t* MarkupElement::FindEmbedSource() const {
    const char16_t* found = nullptr;
    ForEachParam(this, [&found](const MarkupElement& param) {
        const char16_t* name = ParamName(param);
        if (!EqualIgnoringAsciiCase(name, "FILENAME") && !EqualIgnoringAsciiCase(name, "MOVIE") &&
            !EqualIgnoringAsciiCase(name, "SRC"))
            return false;
        found = ParamValue(param);
        return true;
    });
    return found;
}

// code_type is filled only if it is null on entry. The walk stops at the first TYPE, so a CODETYPE
// that comes after it is not seen.
const char16_t* MarkupElement::FindTypeParam(const char16_t*& code_type) const {
    const char16_t* found = nullptr;
    ForEachParam(this, [&](const MarkupElement& param) {
        const char16_t* name = ParamName(param);
        if (!code_type && EqualIgnoringAsciiCase(name, "CODETYPE")) code_type = ParamValue(param);
        if (!EqualIgnoringAsciiCase(name, "TYPE")) return false;
        found = ParamValue(param);
        return true;
    });
    return found;
}

}  // namespace velka
