#pragma once

namespace velka {

class UrlHandle;

// The absolute address of a url() text resolved against a base URL (null
// for none), as a new block of the allocation function; null when the URL
// has no name. URLs come from the URL manager, which style does not reach
// yet: until it does, no address resolves and url() values build nothing.
char16_t* CssUrlAddress(const UrlHandle* base, const char16_t* text);

}  // namespace velka
