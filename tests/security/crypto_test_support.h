/*
 * Turns bytes into hexadecimal text and back, so that tests can write expected values as strings.
 */
#pragma once

#include <string>

#include "ssl_test_bytes.h"

namespace velka::testing {

inline std::string Hex(const unsigned char* bytes, std::size_t length) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string Hex(const Bytes& bytes) { return Hex(bytes.data(), bytes.size()); }

inline std::string Hex(const SslByteVector& vector) { return Hex(vector.Data(), vector.Length()); }

// Reads two digits a byte; an odd last digit is dropped, so "0b1" gives the single byte 0x0b.
inline Bytes Unhex(const std::string& text) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace velka::testing
