/*
 * Supplies material for checking charset converters: random UTF-16 text and iconv's own conversion
 * of any bytes. The two functions share no state. The caller's generator is the only source of
 * randomness, so the same generator state gives the same text again.
 */
#include "iconv_reference.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace velka::test {

Bytes IconvConvert(const char* from, const char* to, const Bytes& input) {
    iconv_t converter = iconv_open(to, from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv cannot convert " << from << " to " << to;
        return {};
    }
    // Allows four output bytes for each input byte, plus 16 for a mark or closing sequence, so 3
    // input bytes get 28.
    Bytes output(input.size() * 4 + 16);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input.data()));
    std::size_t in_left = input.size();
    char* out = reinterpret_cast<char*>(output.data());
    std::size_t out_left = output.size();
    // The second call, without input, writes the closing sequence a stateful charset may still
    // owe.
    if (iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
        ADD_FAILURE() << "iconv failed converting " << from << " to " << to;
    }
    iconv_close(converter);
    output.resize(output.size() - out_left);
    return output;
}

Bytes MixedText(std::mt19937& random, std::size_t characters) {
    struct Range {
        char32_t first, last;
        int weight;
    };
    static const Range kRanges[] = {
        {0x20, 0x7E, 50},      {0x0A, 0x0A, 3},     {0xA0, 0x17F, 10},   {0x400, 0x44F, 8},
        {0x4E00, 0x9FA5, 12},  {0xAC00, 0xD7A3, 6}, {0x3041, 0x3093, 4}, {0xE000, 0xE0FF, 1},
        {0x10000, 0x1FFFF, 4}, {0xFF01, 0xFF5E, 2},
    };
    int total = 0;
    for (const Range& range : kRanges) total += range.weight;
    std::uniform_int_distribution<int> pick(0, total - 1);
    std::u16string text;
    for (std::size_t count = 0; count < characters; ++count) {
        int roll = pick(random);
        // The weights add up to 100. A roll of 52 passes the first 50, and the remaining 2 is
        // below 3, which picks the line feed.
        const Range* range = kRanges;
        while (roll >= range->weight) roll -= range++->weight;
        char32_t code = range->first + static_cast<char32_t>(random() % (range->last - range->first + 1));
        if (code >= 0x10000) {
            // U+1F600 becomes D83D DE00: 0xF600 >> 10 is 0x3D, and the low ten bits are 0x200.
            text.push_back(static_cast<char16_t>(0xD800 | (code - 0x10000) >> 10));
            text.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return Utf16Bytes(text);
}

}  // namespace velka::test
