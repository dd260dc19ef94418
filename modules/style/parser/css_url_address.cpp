#include "style/parser/css_url_address.h"

namespace velka {

char16_t* CssUrlAddress(const UrlHandle* /*base*/, const char16_t* /*text*/) { return nullptr; }

}  // namespace velka
