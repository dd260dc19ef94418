#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"

namespace velka {

namespace {

const char16_t* WmlOrHtmlText(const MarkupElement& element, int wml_key, int html_key) {
    if (element.IsTextNode()) return nullptr;
    if (const char16_t* text = element.GetAttrText(wml_key, kNsWml, false, nullptr)) return text;
    return element.GetAttrText(html_key, kNsHtml, false, nullptr);
}

}  // namespace

const char16_t* MarkupElement::GetWmlName() const { return WmlOrHtmlText(*this, kWmlAttrName, kAttrName); }

const char16_t* MarkupElement::GetWmlValue() const { return WmlOrHtmlText(*this, kWmlAttrValue, kAttrValue); }

}  // namespace velka
