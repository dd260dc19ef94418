#pragma once

#include <cstddef>

namespace velka {

// The room DecodeBase64 needs for count input characters: three bytes for
// every four characters begun.
inline std::size_t Base64DecodedCapacity(std::size_t count) {
    return (count + 3) / 4 * 3;
}

// The room EncodeBase64 needs for count bytes: four characters for every
// group of three begun, and the terminator.
inline std::size_t Base64EncodedCapacity(std::size_t count) {
    return (count + 2) / 3 * 4 + 1;
}

// Decodes standard Base64 (RFC 4648 alphabet) as it streams in: every
// complete quantum of four characters writes its bytes into destination,
// which holds at least Base64DecodedCapacity(length) bytes. CR and LF are
// passed over; any other character outside the alphabet is passed over and
// sets bad_input. "=" ends a quantum of two or three characters (fewer set
// bad_input) and the rest of its four places is passed over. consumed is
// the number of characters fully used: a quantum that the end of the text
// cuts, padded or not, is left unconsumed, so the caller passes it again
// with the next input and a text decodes the same in any pieces. Answers the
// number of bytes written; 0 (consumed and bad_input 0) for a null source,
// a null destination or a length of 0.
std::size_t DecodeBase64(const char* source, std::size_t length, std::size_t& consumed, unsigned char* destination,
                         bool& bad_input);

// Writes the Base64 form of the bytes, padded with "=", without line
// breaks, followed by a terminator, into output (Base64EncodedCapacity
// characters). Answers the number of characters without the terminator.
std::size_t EncodeBase64(const unsigned char* data, std::size_t length, char* output);

}  // namespace velka
