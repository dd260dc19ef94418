/*
 * Finds the page code for an internal page name by halving a small sorted table, comparing without
 * regard to case.
 */
#include "url/pages/internal_page_table.h"

#include <strings.h>

#include <cstring>

namespace velka {

namespace {

// A new row must keep the order of strncasecmp, in which "/" comes before the letters, or the
// search can miss rows.
struct InternalPageRow {
    const char* name;
    int page;
};

// Sorted by name: searched by halving.
constexpr InternalPageRow kInternalPages[] = {
    {"/help/", kInternalPageHelp}, {"about", kInternalPageAbout},     {"blank", kInternalPageBlank},
    {"cache", kInternalPageCache}, {"history", kInternalPageHistory}, {"plugins", kInternalPagePlugins},
};

}  // namespace

int InternalPageTable::Find(const char* name) {
    if (!name) return kInternalPageNone;
    std::size_t length = std::strlen(name);
    bool prefix = false;
    if (name[0] == '/') {
        if (const char* second = std::strchr(name + 1, '/')) {
            // The second "/" is left out: "/help/x" is compared by the 5 units of "/help".
            length = static_cast<std::size_t>(second - name);
            prefix = true;
        }
    }
    std::size_t low = 0;
    std::size_t high = sizeof kInternalPages / sizeof kInternalPages[0];
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        const char* row = kInternalPages[middle].name;
        int order = strncasecmp(name, row, length);
        // Compared whole, a row name longer than the name sorts after it.
        if (order == 0 && !prefix && row[length] != '\0') order = -1;
        if (order == 0) return kInternalPages[middle].page;
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return kInternalPageNone;
}

}  // namespace velka
