#pragma once

namespace velka {

// The file extension of a UTF-16 URL: the text behind the last "." of the
// last path segment (before a "?", when there is one). The answer points
// into the URL, so it may run on to the "?" or the end; null when there is
// no extension.
const char16_t* FindUrlExtension(const char16_t* url);

}  // namespace velka
