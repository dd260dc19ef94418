/*
 * Turns the code points of a label into Punycode and back. The ASCII characters come first, then a
 * hyphen if there were any, then one variable-length number for each other character, ordered by
 * code point and then by position. A number says how far the state, a code point and a position,
 * advances to the next insertion. Encoder and decoder must pass through the same states and adapt
 * the bias alike after each character, or the digits that follow are misread.
 */
#include <cstdint>
#include <new>
#include <string>

#include "core/status.h"
#include "url/hosts/idna.h"

namespace velka {

namespace {

// Both directions depend on these values; with others the labels would no longer be standard
// Punycode.
constexpr std::uint32_t kBase = 36;
constexpr std::uint32_t kTMin = 1;
constexpr std::uint32_t kTMax = 26;
constexpr std::uint32_t kSkew = 38;
constexpr std::uint32_t kDamp = 700;
constexpr std::uint32_t kInitialBias = 72;
constexpr std::uint32_t kInitialN = 128;
// Deltas and positions at or beyond this fail.
constexpr std::uint32_t kLargestDelta = 0x4000000;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

char EncodeDigit(std::uint32_t digit) {
    return static_cast<char>(digit < 26 ? 'a' + digit : '0' + (digit - 26));
}

// The value of a Punycode digit; kBase for anything else.
std::uint32_t DecodeDigit(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a');
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint32_t>(c - 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0' + 26);
    return kBase;
}

// The limit for the digit at place k; a digit below it ends the number. With bias 72, k = 36 and k
// = 72 give 1, and k = 108 gives 26.
std::uint32_t Threshold(std::uint32_t k, std::uint32_t bias) {
    if (k <= bias) return kTMin;
    if (k >= bias + kTMax) return kTMax;
    return k - bias;
}

}  // namespace

std::uint32_t PunycodeAdapt(std::uint32_t delta, std::uint32_t points, bool first_time) {
    delta = first_time ? delta / kDamp : delta / 2;
    // points includes the character just handled, so it is at least 1 and can divide.
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

int PunycodeEncode(const std::u32string& input, std::string& out) {
    try {
        std::uint32_t basic = 0;
        for (char32_t c : input) {
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++basic;
            }
        }
        if (basic) out += '-';
        std::uint32_t n = kInitialN;
        std::uint32_t delta = 0;
        std::uint32_t bias = kInitialBias;
        auto total = static_cast<std::uint32_t>(input.size());
        for (std::uint32_t handled = basic; handled < total;) {
            std::uint32_t m = kLastCodePoint + 1;
            for (char32_t c : input) {
                if (c >= n && c < m) m = c;
            }
            // Tested by division, so that the product below cannot wrap in 32 bits.
            if (m - n > (kLargestDelta - delta) / (handled + 1)) return kStatusFailed;
            delta += (m - n) * (handled + 1);
            n = m;
            for (char32_t c : input) {
                if (c < n && ++delta >= kLargestDelta) return kStatusFailed;
                if (c != n) continue;
                // Writes delta lowest digit first. For U+00FC alone delta is 252 - 128 = 124: with
                // t = 1 the digit is 19 (t), leaving 3; then 3 (d), leaving 0; then 0 is below t =
                // 26 and ends the number as a, giving tda.
                std::uint32_t q = delta;
                for (std::uint32_t k = kBase;; k += kBase) {
                    std::uint32_t t = Threshold(k, bias);
                    if (q < t) break;
                    out += EncodeDigit(t + (q - t) % (kBase - t));
                    q = (q - t) / (kBase - t);
                }
                out += EncodeDigit(q);
                bias = PunycodeAdapt(delta, handled + 1, handled == basic);
                delta = 0;
                ++handled;
            }
            ++delta;
            ++n;
        }
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int PunycodeDecode(const char* input, std::size_t length, bool lower_basic, std::u32string& out) {
    try {
        std::size_t delimiter = length;
        // The last hyphen is the delimiter: the basic part may hold hyphens itself, the digits
        // cannot.
        for (std::size_t i = length; i > 0; --i) {
            if (input[i - 1] == '-') {
                delimiter = i - 1;
                break;
            }
        }
        std::u32string decoded;
        std::size_t in = 0;
        if (delimiter < length) {
            for (; in < delimiter; ++in) {
                auto c = static_cast<unsigned char>(input[in]);
                if (c >= 0x80) return kStatusFailed;
                if (lower_basic && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
                decoded += static_cast<char32_t>(c);
            }
            in = delimiter + 1;
        }
        std::uint32_t n = kInitialN;
        std::uint32_t i = 0;
        std::uint32_t bias = kInitialBias;
        while (in < length) {
            std::uint32_t old_i = i;
            std::uint32_t w = 1;
            for (std::uint32_t k = kBase;; k += kBase) {
                if (in >= length) return kStatusFailed;
                std::uint32_t digit = DecodeDigit(input[in++]);
                if (digit >= kBase || digit > (kLargestDelta - i) / w) return kStatusFailed;
                i += digit * w;
                std::uint32_t t = Threshold(k, bias);
                if (digit < t) break;
                if (w > kLargestDelta / (kBase - t)) return kStatusFailed;
                w *= kBase - t;
            }
            auto points = static_cast<std::uint32_t>(decoded.size() + 1);
            // i is at least 1 after an insertion, so an old value of zero marks the first number.
            bias = PunycodeAdapt(i - old_i, points, old_i == 0);
            if (i / points > kLastCodePoint - n) return kStatusFailed;
            // Every full round of points positions moves n up by one, and the remainder is the
            // place to insert. For tda, i = 124 and points = 1 give n = 252 at position 0.
            n += i / points;
            i %= points;
            if (n > kLastCodePoint || (n >= 0xD800 && n <= 0xDFFF)) return kStatusFailed;
            decoded.insert(decoded.begin() + i, static_cast<char32_t>(n));
            ++i;
        }
        // Appended only at the end, so a failed decode leaves out unchanged.
        out += decoded;
        return kStatusOk;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
