/*
 * Compares two 8-bit URL texts byte by byte, decoding escapes on the way, so neither text is
 * copied or changed. Both comparisons draw their bytes through one reader, which moves the pointer
 * past a plain character or a whole three-character escape.
 */
#include "core/url/url_keys.h"

#include "core/containers/url_key_escape.h"
#include "core/text/ascii.h"

namespace velka {

namespace {

// The next byte of a key with its escape decoded; false when the escape is
// unfinished (no character, or only one, behind the "%").
bool ReadDecoded(const char*& key, unsigned char& byte, int& missing) {
    if (key[0] != '%') {
        byte = static_cast<unsigned char>(*key++);
        return true;
    }
    // The pointer stays on the "%" here, and missing tells how many characters are lacking.
    if (!key[1] || !key[2]) {
        missing = key[1] ? 1 : 2;
        return false;
    }
    byte = UrlKeyEscapeByte(key[1], key[2]);
    key += 3;
    return true;
}

}  // namespace

int CompareUrlKeysNoCase(const char* first, const char* second) {
    for (;;) {
        if (!*first) return *second ? -1 : 0;
        if (!*second) return 1;
        unsigned char a, b;
        int missing = 0;
        if (!ReadDecoded(first, a, missing) || !ReadDecoded(second, b, missing)) {
            return missing == 2 ? -1 : 1;
        }
        // As signed numbers, bytes from 0x80 up sort below ASCII: 0xE9 counts as -23, "a" as 97.
        auto lower_a = static_cast<signed char>(LowerAscii(a));
        auto lower_b = static_cast<signed char>(LowerAscii(b));
        if (lower_a != lower_b) return lower_a > lower_b ? 1 : -1;
    }
}

bool UrlKeysMatch(const char* first, const char* second) {
    while (*first) {
        if (!*second) return false;
        unsigned char a, b;
        int missing = 0;
        if (!ReadDecoded(first, a, missing)) return true;
        if (!ReadDecoded(second, b, missing)) return false;
        // Case matters here: "%41" matches "A" but not "a".
        if (a != b) return false;
    }
    return true;
}

}  // namespace velka
