#pragma once

#include <cstddef>

namespace velka {

// The room DecodeBase64 needs for count input characters: three bytes for
// every four characters begun.
inline std::size_t Base64DecodedCapacity(std::size_t count) {
    return (count + 3) / 4 * 3;
}

// Decodes standard base64 (RFC 4648 alphabet) into out, which holds at
// least Base64DecodedCapacity(count) bytes. White space is passed over;
// decoding ends at the first "=" or at any other character outside the
// alphabet, keeping the bytes completed so far. Answers the number of bytes
// written.
std::size_t DecodeBase64(const char* text, std::size_t count, unsigned char* out);

}  // namespace velka
