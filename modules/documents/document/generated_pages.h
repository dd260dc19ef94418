#pragma once

#include <string>

namespace velka {

class UrlHandle;

// The pages the documents write themselves instead of loading them.

// What a window shows for a URL opened directly that is not a page.
enum class MediaPage {
    // A plug-in's content: an EMBED over the whole page.
    kPlugin,
    // An image in a window of type 7: the picture alone.
    kPlainImage,
    // An image in any other window: centred on the window colour.
    kCentredImage,
};

// The markup of the page, with the URL text escaped for an attribute value
// in double or single quotes. Throws std::bad_alloc when out of memory.
std::u16string MediaPageMarkup(MediaPage page, const char16_t* url_text);

// The page that stands for a frame that may not be loaded: a new internal
// URL of its own whose HTML document has a title, a sentence, and the frame's
// URL as a link; url becomes that page. 0, or -2 (url unchanged).
[[nodiscard]] int MakeFrameLinkPage(UrlHandle& url);

}  // namespace velka
