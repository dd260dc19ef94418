#include "style/parser/css_markup_names.h"

namespace velka {

int CssElementTypeOfName(const char16_t* /*name*/, int /*length*/) { return 255; }

int CssAttrKeyOfName(const char16_t* /*name*/, int /*length*/) { return 216; }

int CssNamedColorValue(const char16_t* /*name*/, int /*length*/) { return -1; }

}  // namespace velka
