#pragma once

#include <cstdint>

namespace velka {

class DocumentTree;
class UrlHandle;

// The URL of an attribute as a new heap handle (an empty handle when the
// text names no URL; null when out of memory): the text is normalised with
// its references decoded, backslashes before the query become slashes
// (not for file: and javascript: URLs), the fragment is cut off (not for
// javascript: URLs), and the rest is resolved against the base, or taken
// alone without one. An empty HREF names the base itself; any other empty
// value the empty URL.
UrlHandle* ResolveUrlAttribute(const char16_t* text, int length, const UrlHandle* base, DocumentTree* tree,
                               bool image_source, bool href);

// The handle stored as an attribute value: a copy (null when out of
// memory), its full text, and its release.
std::intptr_t CopyUrlValue(std::intptr_t value);
const char16_t* UrlValueText(std::intptr_t value);
void DeleteUrlValue(std::intptr_t value);

}  // namespace velka
