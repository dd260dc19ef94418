#pragma once

namespace velka {

class UrlHandle;

// The URL of a text of a sheet resolved against its base URL (the sheet's
// own, or the document's for a STYLE element; null for none): the URL
// manager's relative lookup, or its plain one without a base. The empty
// handle when there is no URL manager.
void ResolveCssUrl(UrlHandle& out, const UrlHandle* base, const char16_t* text);

// The absolute address of a url() text resolved against a base URL (null
// for none), as a new block of the allocation function; null when the URL
// has no name or memory ran out (the value is then left out).
char16_t* CssUrlAddress(const UrlHandle* base, const char16_t* text);

}  // namespace velka
