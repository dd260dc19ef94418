#include "style/parser/css_markup_names.h"

#include "doctree/names/markup_names.h"
#include "doctree/namespaces/namespace_table.h"
#include "doctree/namespaces/namespace_type.h"
#include "platform/graphics/color_value.h"

namespace velka {

int CssElementTypeOfName(const char16_t* name, int length, int namespace_index) {
    // Any namespace (a negative index) looks the name up as HTML.
    return LookupTagType(name, length, namespace_index < 0 ? kNamespaceHtml : NamespaceTypeOf(namespace_index));
}

int CssAttrKeyOfName(const char16_t* name, int length) { return LookupAttrKey(name, length, false); }

int CssNamedColorValue(const char16_t* name, int length) { return LookupNamedColor(name, length); }

}  // namespace velka
