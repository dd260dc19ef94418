/*
 * Narrows the URL to the text behind "://", then to the part before the "?", then to the last
 * segment and its last dot, and answers a pointer into the caller's text.
 */
#include "core/url/url_extension.h"

#include <string_view>

namespace velka {

const char16_t* FindUrlExtension(const char16_t* url) {
    if (!url) return nullptr;
    std::u16string_view text(url);
    auto scheme_end = text.find(u"://");
    std::size_t start = scheme_end == std::u16string_view::npos ? 0 : scheme_end + 3;
    std::size_t query = text.find(u'?', start);
    std::size_t end = query == std::u16string_view::npos ? text.size() : query;
    std::size_t slash = text.rfind(u'/', end == 0 ? 0 : end - 1);
    bool has_slash = slash != std::u16string_view::npos && slash >= start && slash < end;
    std::size_t segment;
    if (query != std::u16string_view::npos) {
        segment = has_slash ? slash + 1 : start;
    } else {
        if (!has_slash) return nullptr;
        segment = slash + 1;
    }
    std::u16string_view last(url + segment, end - segment);
    auto dot = last.rfind(u'.');
    // A dot at the very end gives an empty extension, not null.
    return dot == std::u16string_view::npos ? nullptr : url + segment + dot + 1;
}

}  // namespace velka
