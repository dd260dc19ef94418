/*
 * Maps the coding names of HTTP headers to ContentCoding through a small constant table, searched
 * in order without regard to case.
 */
#include "network/http/content_coding.h"

#include "core/text/ascii.h"

namespace velka {

ContentCoding LookupContentCoding(const char* name) {
    struct Row {
        const char* name;
        ContentCoding coding;
    };
    static constexpr Row kRows[] = {{"identity", ContentCoding::kIdentity}, {"chunked", ContentCoding::kChunked},
                                    {"deflate", ContentCoding::kDeflate},   {"x-deflate", ContentCoding::kDeflate},
                                    {"gzip", ContentCoding::kGzip},         {"x-gzip", ContentCoding::kGzip}};
    // Null is answered before the loop because a string_view cannot be built from a null pointer.
    if (!name) return ContentCoding::kUnknown;
    for (const Row& row : kRows)
        if (EqualIgnoringAsciiCase(std::string_view(name), std::string_view(row.name))) return row.coding;
    return ContentCoding::kUnknown;
}

}  // namespace velka
