/*
 * Converts between bytes and Base64 text, three bytes and four six-bit values at a time, through a
 * 24-bit number. Decoding keeps no state between calls: it gathers four values, writes them as one
 * quantum and moves consumed past it, so a quantum left open at the end is read again from the
 * caller's next input. Encoding takes all its data at once and pads the last group.
 */
#include "netbase/encoding/base64.h"

namespace velka {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a character of the alphabet, -1 for any other.
int AlphabetValue(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsLineEnd(unsigned char c) {
    return c == '\r' || c == '\n';
}

// Writes the first count bytes of a quantum of four six-bit values.
std::size_t WriteQuantum(const int (&values)[4], std::size_t count, unsigned char* out) {
    // The first value lands in the top six bits: "TWFu" gives 19, 22, 5 and 46, together 0x4D616E,
    // written as 4D 61 6E. With a count of 1 or 2 the places not collected do not reach the bytes
    // written, so values left from an earlier quantum do not matter.
    const unsigned bits = (static_cast<unsigned>(values[0]) << 18) | (static_cast<unsigned>(values[1]) << 12) |
                          (static_cast<unsigned>(values[2]) << 6) | static_cast<unsigned>(values[3]);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(bits >> (16 - 8 * i));
    return count;
}

}  // namespace

std::size_t DecodeBase64(const char* source, std::size_t length, std::size_t& consumed, unsigned char* destination,
                         bool& bad_input) {
    consumed = 0;
    bad_input = false;
    if (!source || !destination || length == 0) return 0;
    const auto* text = reinterpret_cast<const unsigned char*>(source);
    std::size_t written = 0;
    int values[4] = {0, 0, 0, 0};
    std::size_t collected = 0;
    std::size_t i = 0;
    while (i < length) {
        const unsigned char c = text[i];
        if (int value = AlphabetValue(c); value >= 0) {
            values[collected++] = value;
            ++i;
            if (collected == 4) {
                written += WriteQuantum(values, 3, destination + written);
                collected = 0;
                consumed = i;
            }
        } else if (IsLineEnd(c)) {
            // A line end directly after the used text counts as used; one inside an open quantum
            // is handed back with its characters.
            if (i == consumed) consumed = i + 1;
            ++i;
        } else if (c == '=') {
            // The padding fills the quantum up to four places; one that the
            // end of the text cuts is decoded once the rest has come.
            std::size_t filled = collected + 1;
            if (collected < 2) bad_input = true;
            std::size_t j = i + 1;
            while (filled < 4 && j < length) {
                const unsigned char next = text[j++];
                if (next == '=') {
                    ++filled;
                } else if (!IsLineEnd(next)) {
                    // Anything else in the padding is wrong; letters of the
                    // alphabet still take their place.
                    bad_input = true;
                    if (AlphabetValue(next) >= 0) ++filled;
                }
            }
            // consumed still marks the start of this quantum: of "TWFuTQ=" four characters are
            // used and "TQ=" has to come again.
            if (filled < 4) break;
            // Two characters carry one whole byte and three carry two; fewer write nothing.
            if (collected >= 2) written += WriteQuantum(values, collected - 1, destination + written);
            collected = 0;
            consumed = i = j;
        } else {
            bad_input = true;
            ++i;
        }
    }
    return written;
}

std::size_t EncodeBase64(const unsigned char* data, std::size_t length, char* output) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < length; i += 3) {
        const std::size_t left = length - i;
        // Bytes missing from a short last group stay zero: a lone 0x4D gives "TQ==".
        unsigned bits = static_cast<unsigned>(data[i]) << 16;
        if (left > 1) bits |= static_cast<unsigned>(data[i + 1]) << 8;
        if (left > 2) bits |= data[i + 2];
        output[out++] = kAlphabet[(bits >> 18) & 0x3F];
        output[out++] = kAlphabet[(bits >> 12) & 0x3F];
        output[out++] = left > 1 ? kAlphabet[(bits >> 6) & 0x3F] : '=';
        output[out++] = left > 2 ? kAlphabet[bits & 0x3F] : '=';
    }
    output[out] = '\0';
    return out;
}

}  // namespace velka
