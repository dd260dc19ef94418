/*
 * Maps names to values through tables whose row 0 is the fallback. LookupKeyword measures its name
 * and hands it to LookupKeywordN, a binary search that needs the rows from 1 on sorted;
 * LookupKeywordPrefix scans them in order instead.
 */
#include "core/text/keyword_table.h"

#include <strings.h>

#include <cstring>

#include "core/text/ascii.h"

namespace velka {

namespace {

// Orders a name of n bytes against a terminated keyword, ASCII case ignored.
int CompareName(const char* name, int n, const char* keyword) {
    for (int i = 0; i < n; ++i) {
        int a = LowerAscii(static_cast<unsigned char>(name[i]));
        int b = LowerAscii(static_cast<unsigned char>(keyword[i]));
        if (a != b) return a - b;
        if (!b) return 0;  // both ended early (a 0 inside the name)
    }
    // All n bytes agreed, so a keyword that goes on sorts after the name: "ab" against "abc" gives
    // -1.
    return keyword[n] ? -1 : 0;
}

}  // namespace

int LookupKeywordN(const char* name, int n, const KeywordRow* table, int count) {
    if (!table || count <= 0) return -1;
    if (!name || count == 1) return table[0].value;
    // Row 0 stays out of the search because it carries only the fallback value.
    int low = 1;
    int high = count - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int order = CompareName(name, n, table[middle].name);
        if (order == 0) return table[middle].value;
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return table[0].value;
}

int LookupKeyword(const char* name, const KeywordRow* table, int count) {
    return LookupKeywordN(name, name ? static_cast<int>(std::strlen(name)) : 0, table, count);
}

int LookupKeywordPrefix(const char* text, const KeywordRow* table, int count) {
    if (!table || count <= 0) return -1;
    if (text) {
        // The first hit wins, so a name that begins another must come after the longer one for
        // both to be reachable.
        for (int i = 1; i < count; ++i) {
            const char* name = table[i].name;
            if (strncasecmp(text, name, std::strlen(name)) == 0) return table[i].value;
        }
    }
    return table[0].value;
}

}  // namespace velka
