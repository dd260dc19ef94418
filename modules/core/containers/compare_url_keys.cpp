/*
 * Compares two keys unit by unit without building decoded copies. ReadUnit turns each position
 * into a value and a length, and the first differing value decides; a key that ends first is the
 * smaller.
 */
#include "core/containers/compare_url_keys.h"

#include <cstring>

#include "core/containers/url_key_escape.h"

namespace velka {

namespace {

bool IsUnreservedByte(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
    // strchr also finds the terminating null, so a zero byte has to be ruled out first.
    return byte >= 0xA0 || byte == 0x7F || (byte && std::strchr(" !'()*-._~`", byte));
}

// The next value of a key and the characters it takes; -1 or 1 in verdict
// when an escape is cut short.
struct KeyUnit {
    unsigned char value;
    int length;
};

bool ReadUnit(const char* key, KeyUnit& unit, int& verdict) {
    if (key[0] != '%') {
        unit = {static_cast<unsigned char>(key[0]), 1};
        return true;
    }
    if (!key[1]) {
        verdict = -1;
        return false;
    }
    if (!key[2]) {
        verdict = 1;
        return false;
    }
    unsigned char byte = UrlKeyEscapeByte(key[1], key[2]);
    // A reserved escape yields just its "%", and its digits are then read as plain characters:
    // "%2F" and "%2f" differ at the third one, where F (0x46) is below f (0x66), giving -1.
    unit = IsUnreservedByte(byte) ? KeyUnit{byte, 3} : KeyUnit{'%', 1};
    return true;
}

}  // namespace

int CompareUrlKeys(const char* first, const char* second) {
    for (;;) {
        if (!*first) return *second ? -1 : 0;
        if (!*second) return 1;
        KeyUnit a, b;
        int verdict = 0;
        if (!ReadUnit(first, a, verdict) || !ReadUnit(second, b, verdict)) return verdict;
        if (a.value != b.value) return a.value > b.value ? 1 : -1;
        first += a.length;
        second += b.length;
    }
}

}  // namespace velka
