/*
 * Converts UTF-8 text to UTF-16 in two decoding passes: the first, without an output, yields the
 * size, the second fills it. Null text gives an empty string.
 */
#pragma once

#include <cstring>
#include <string>

#include "core/text/utf8_codec.h"

namespace velka {

// Expat's UTF-8 text as the tree's UTF-16.
inline std::u16string XmlTextToUtf16(const char* text, int length) {
    std::u16string out;
    if (!text || length <= 0) return out;
    out.resize(static_cast<std::size_t>(DecodeUtf8(text, length, nullptr)));
    DecodeUtf8(text, length, out.data());
    return out;
}

inline std::u16string XmlTextToUtf16(const char* text) {
    return XmlTextToUtf16(text, text ? static_cast<int>(std::strlen(text)) : 0);
}

}  // namespace velka
