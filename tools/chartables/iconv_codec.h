#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velka::chartables {

// What a table holds for a byte sequence without a character.
inline constexpr std::uint16_t kReplacement = 0xFFFD;

// One charset of the C library's converters, asked one character at a time.
// Every call starts from the converter's initial state.
class IconvCodec {
public:
    explicit IconvCodec(std::string charset);
    ~IconvCodec();
    IconvCodec(const IconvCodec&) = delete;
    IconvCodec& operator=(const IconvCodec&) = delete;

    // False when the C library has no converter for the charset.
    bool Ok() const { return decoder_ != kNone && encoder_ != kNone; }
    const std::string& GetCharset() const { return charset_; }

    // The code point of a byte sequence that is exactly one character, or -1.
    std::int32_t Decode(const std::uint8_t* bytes, std::size_t size);
    // The bytes of one code point; empty when the charset lacks it.
    std::vector<std::uint8_t> Encode(char32_t code_point);

private:
    static inline const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

    std::string charset_;
    iconv_t decoder_;
    iconv_t encoder_;
};

}  // namespace velka::chartables
