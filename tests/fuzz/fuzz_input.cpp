/*
 * Cuts a fuzz input from both ends by moving data_ and size_, then shapes what was cut into UTF-16
 * text and piece lengths. Both ends share one size_, so neither can take a byte the other took,
 * and changing the order of the Take calls changes what an existing input means.
 */
#include "fuzz_input.h"

#include <algorithm>

namespace velka::fuzz {

unsigned FuzzInput::TakeChoice(unsigned max) {
    unsigned value = 0;
    // One byte is taken for each byte that max fills, none for 0. With max 300 and an input ending
    // in 01 02, value becomes 0x0201, which is 513, and the answer 513 % 301 = 212.
    for (unsigned span = max; span != 0 && size_ != 0; span >>= 8) {
        value = (value << 8) | data_[size_ - 1];
        --size_;
    }
    // For the largest max, max + 1 would wrap to 0 and the remainder would divide by zero.
    return max == 0xFFFFFFFFu ? value : value % (max + 1);
}

std::vector<std::uint8_t> FuzzInput::TakeChoices(std::size_t count) {
    std::vector<std::uint8_t> choices;
    for (; count != 0 && size_ != 0; --count) choices.push_back(data_[--size_]);
    return choices;
}

std::vector<std::uint8_t> FuzzInput::TakeBytes(std::size_t count) {
    count = std::min(count, size_);
    std::vector<std::uint8_t> bytes(data_, data_ + count);
    data_ += count;
    size_ -= count;
    return bytes;
}

std::u16string WidenUtf8(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    const std::size_t size = bytes.size();
    auto continuation = [&](std::size_t at) { return at < size && (bytes[at] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t lead = bytes[i];
        if (lead >= 0xC2 && lead < 0xE0 && continuation(i + 1)) {
            text += static_cast<char16_t>((lead & 0x1F) << 6 | (bytes[i + 1] & 0x3F));
            i += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && continuation(i + 1) && continuation(i + 2)) {
            text += static_cast<char16_t>((lead & 0x0F) << 12 | (bytes[i + 1] & 0x3F) << 6 | (bytes[i + 2] & 0x3F));
            i += 3;
        } else if (lead >= 0xF0 && lead < 0xF5 && continuation(i + 1) && continuation(i + 2) && continuation(i + 3)) {
            const char32_t code = (lead & 0x07) << 18 | (bytes[i + 1] & 0x3F) << 12 | (bytes[i + 2] & 0x3F) << 6 |
                                  (bytes[i + 3] & 0x3F);
            // Four bytes can still spell too small or too large a number: F0 80 80 80 gives 0 and
            // becomes one U+FFFD.
            if (code >= 0x10000 && code <= 0x10FFFF) {
                text += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                text += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                text += u'\uFFFD';
            }
            i += 4;
        } else {
            text += static_cast<char16_t>(lead);
            ++i;
        }
    }
    return text;
}

std::vector<std::size_t> PieceSizes(const std::vector<std::uint8_t>& choices, std::size_t total, unsigned max_piece) {
    if (choices.empty() || choices[0] == 0 || max_piece == 0) return {total};
    std::vector<std::size_t> sizes;
    for (std::size_t used = 0, turn = 0; used < total; ++turn) {
        // The 1 keeps the loop moving on a choice of 0. Choices 3 and 7 with total 10 and
        // max_piece 4 give 4, 4 and a last piece cut to 2.
        const std::size_t piece = std::min<std::size_t>(1 + choices[turn % choices.size()] % max_piece, total - used);
        sizes.push_back(piece);
        used += piece;
    }
    return sizes;
}

}  // namespace velka::fuzz
