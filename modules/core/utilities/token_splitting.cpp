/*
 * Edits strings in the caller's own buffer: one function squeezes out bytes, the other cuts a text
 * into trimmed tokens. The token pointers point into that buffer, so it must outlive them.
 */
#include "core/utilities/token_splitting.h"

#include <cstring>

#include "core/text/text_length.h"

namespace velka {

namespace {

bool InSet(char16_t unit, const char16_t* set) {
    if (!set) return false;
    for (; *set; ++set) {
        if (*set == unit) return true;
    }
    return false;
}

char16_t* FindSeparator(char16_t* p, const char16_t* separators) {
    while (*p && !InSet(*p, separators)) ++p;
    return p;
}

}  // namespace

int RemoveCharacters(char* text, const char* set) {
    if (!text || !set) return 0;
    char* out = text;
    for (const char* in = text; *in; ++in) {
        if (!std::strchr(set, *in)) *out++ = *in;
    }
    *out = 0;
    return 0;
}

int SplitTrimmedTokens(char16_t* text, const char16_t* separators, const char16_t* trims, char16_t** tokens,
                       int max_count, bool cut) {
    for (int i = 0; i < max_count; ++i) tokens[i] = nullptr;
    if (!text) return 0;
    int count = 0;
    char16_t* position = text;
    // With "a, b,,c", separator ",", trim " " and max_count 3 the tokens are "a", "b" and ",c";
    // with cut the third is empty. A separator at the very end adds no empty token.
    while (*position && count < max_count) {
        char16_t* start = position;
        char16_t* end;
        if (count == max_count - 1) {
            end = cut ? FindSeparator(start, separators) : start + UniLength(start);
            position = end;
        } else {
            end = FindSeparator(start, separators);
            position = *end ? end + 1 : end;
        }
        *end = 0;
        while (end > start && InSet(end[-1], trims)) *--end = 0;
        while (*start && InSet(*start, trims)) ++start;
        tokens[count++] = start;
    }
    if (count == 1 && !tokens[0][0]) return 0;
    return count;
}

}  // namespace velka
