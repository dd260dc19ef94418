/*
 * Joins two hexadecimal characters into one byte, raising negative digit values to 0: "4" and "1"
 * give 65.
 */
#include "core/containers/url_key_escape.h"

#include <algorithm>

#include "core/text/ascii.h"

namespace velka {

unsigned char UrlKeyEscapeByte(char first, char second) {
    return static_cast<unsigned char>(std::max(AsciiHexValue(first), 0) * 16 |
                                      std::max(AsciiHexValue(second), 0));
}

}  // namespace velka
