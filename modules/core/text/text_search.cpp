/*
 * Searches zero-terminated texts by trying each start position in turn. The public functions
 * differ in how they compare two characters and in how they learn the part's length; the matching
 * itself is done in one template they share. A match is a pointer into the caller's own text, so
 * nothing is allocated.
 */
#include "core/text/text_search.h"

#include <cstring>

#include "core/text/ascii.h"
#include "core/text/system_casing.h"
#include "core/text/text_length.h"

namespace velka {

namespace {

// Naive search: the texts searched here are short (names, headers, keywords).
template <typename Char, typename Part, typename Equal>
const Char* FindRun(const Char* text, const Part* part, int part_length, Equal equal) {
    if (!text) return nullptr;
    if (part_length <= 0) return text;
    for (const Char* start = text; *start; ++start) {
        int i = 0;
        while (i < part_length && start[i] && equal(start[i], part[i])) ++i;
        if (i == part_length) return start;
        // With "abcab" and the part "abd", the start at the second "a" matches two units and meets
        // the terminator; later starts have even fewer units left.
        if (!start[i]) return nullptr;  // the rest of the text is too short
    }
    return nullptr;
}

}  // namespace

const char16_t* UniFindNoCaseN(const char16_t* text, const char16_t* part, int part_length) {
    return FindRun(text, part, part_length, [](char16_t a, char16_t b) {
        return a == b || SystemToLower(a) == SystemToLower(b);
    });
}

const char16_t* UniFindNoCase(const char16_t* text, const char16_t* part) {
    return UniFindNoCaseN(text, part, UniLength(part));
}

const char* FindTextNoCase8N(const char* text, const char* part, int part_length) {
    return FindRun(text, part, part_length, [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

const char* FindTextNoCase8(const char* text, const char* part) {
    return FindTextNoCase8N(text, part, CStringLength(part));
}

const char16_t* FindBytesInUni(const char16_t* text, const char* bytes, int n) {
    // A null part finds nothing here, whereas an empty one matches at the start of the text.
    if (!bytes) return nullptr;
    int length = n < 0 ? CStringLength(bytes) : n;
    return FindRun(text, bytes, length, [](char16_t a, char b) {
        // Without the cast a byte such as 0xE9 would be negative where char is signed and would
        // never equal U+00E9.
        return a == static_cast<unsigned char>(b);
    });
}

}  // namespace velka
