#include "core/containers/url_key_escape.h"

namespace velka {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

unsigned char UrlKeyEscapeByte(char first, char second) {
    return static_cast<unsigned char>(HexValue(first) * 16 | HexValue(second));
}

}  // namespace velka
