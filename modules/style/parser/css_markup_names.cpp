#include "style/parser/css_markup_names.h"

#include "doctree/names/color_value.h"
#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_type.h"

namespace velka {

int CssElementTypeOfName(const char16_t* name, int length) { return LookupTagType(name, length, kNamespaceHtml); }

int CssAttrKeyOfName(const char16_t* name, int length) { return LookupAttrKey(name, length, false); }

int CssNamedColorValue(const char16_t* name, int length) { return LookupNamedColor(name, length); }

}  // namespace velka
