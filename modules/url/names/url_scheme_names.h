#pragma once

namespace velka {

// The naming table: the scheme name that a URL of the type prints with
// (8 bits), null for codes without a name. nntp and nntps have rows of their
// own although their names are stored as news and snews.
const char* UrlTypeName(int type);
// The same name in 16 bits.
const char16_t* UrlTypeUniName(int type);

}  // namespace velka
