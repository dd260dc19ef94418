/*
 * Maps the many spellings of a charset name to one canonical name. CanonicalCharsetName normalises
 * the name into a shared buffer, searches the sorted alias table, and then retries with a
 * simplified form cut from that same buffer. The two comparison functions work on the raw names
 * and leave the buffer alone.
 */
#include "encodings/names/charset_names.h"

#include <cstring>

#include "core/text/ascii.h"
#include "encodings/names/charset_aliases.h"

namespace velka {

namespace {

constexpr std::size_t kMaxNormalizedLength = 2047;

// Scratch buffer of the normalised name, shared by every caller on the main
// thread.
char GlobalNormalized[kMaxNormalizedLength + 1];

// An "x" goes only as the very first character of the input: "X-SJIS", lowered before this test,
// becomes "sjis".
bool IsDropped(char c, bool first) {
    return c == '"' || c == '\'' || c == '-' || c == ':' || c == '_' || c == ' ' || (first && c == 'x');
}

const char* FindAlias(const char* normalized) {
    std::size_t low = 0, high = kCharsetAliasCount;
    // Halves the range [low, high), which finds an alias only while the table keeps the byte order
    // of strcmp.
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        int order = std::strcmp(kCharsetAliases[middle].alias, normalized);
        if (order == 0) return kCharsetAliases[middle].canonical;
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return nullptr;
}

}  // namespace

const char* NormalizeCharsetName(const char* name) {
    if (!name) return nullptr;
    std::size_t length = 0;
    // The limit counts the characters kept, not those read, so dropped ones use up no room.
    for (const char* at = name; *at && length < kMaxNormalizedLength; ++at) {
        char c = LowerAscii(*at);
        if (!IsDropped(c, at == name)) GlobalNormalized[length++] = c;
    }
    GlobalNormalized[length] = '\0';
    return GlobalNormalized;
}

const char* CanonicalCharsetName(const char* name) {
    if (!name) return nullptr;
    char* normalized = const_cast<char*>(NormalizeCharsetName(name));
    if (const char* canonical = FindAlias(normalized)) return canonical;
    // Simplified forms: a trailing word "charset" ("utf8charset"), or a
    // "unicode" prefix with a two-digit version ("unicode11utf7").
    std::size_t length = std::strlen(normalized);
    // "utf8charset" has 11 characters and is cut in place to "utf8". The bare word "charset" is
    // left whole, as cutting it would leave nothing.
    if (length > 7 && std::strcmp(normalized + length - 7, "charset") == 0) {
        normalized[length - 7] = '\0';
        if (const char* canonical = FindAlias(normalized)) return canonical;
    } else if (length >= 11 && std::strncmp(normalized, "unicode", 7) == 0 && IsAsciiDigit(normalized[7]) &&
               IsAsciiDigit(normalized[8])) {
        // Skips "unicode" and two digits: "unicode11utf7" is searched as "utf7".
        if (const char* canonical = FindAlias(normalized + 9)) return canonical;
    }
    return name;
}

bool CharsetNameEquals(const char* name, const char* other) {
    for (;; ++name, ++other) {
        if (LowerAscii(*name) != LowerAscii(*other)) return false;
        if (!*name) return true;
    }
}

bool CharsetNameStartsWith(const char* name, const char* prefix) {
    for (; *prefix; ++name, ++prefix) {
        // A name shorter than the prefix ends here, since its terminating zero differs from the
        // prefix character.
        if (LowerAscii(*name) != LowerAscii(*prefix)) return false;
    }
    return true;
}

}  // namespace velka
