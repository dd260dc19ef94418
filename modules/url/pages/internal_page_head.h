#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velka {

class UrlHandle;

// The URL of a local file named by its device path: "file://localhost/"
// and the path with "/" separators, escaped for a link.
std::u16string LocalFileUrl(std::u16string_view device_path);

// The start of a generated UTF-16 listing page up to its title: the
// byte-order mark, the DOCTYPE, the Content-Type meta element and, unless
// the style file is empty, the link to it. Types the page's document as
// HTML in UTF-16 and marks it as the browser's own. Throws -2 when out of
// memory.
std::u16string InternalPageHead(const UrlHandle& page, std::u16string_view style_file);

// Ends the page's document: loaded, its readers told.
void FinishInternalPage(const UrlHandle& page);

// Writes the UTF-16 page that build makes and ends the document: 0, or
// the status that building threw (nothing is written then).
[[nodiscard]] int WriteInternalPage(const UrlHandle& page, const std::function<std::u16string()>& build);

// The style file of a generated page (an index of the style-file
// preferences); empty without one.
std::u16string StyleFilePrefText(int index);

}  // namespace velka
