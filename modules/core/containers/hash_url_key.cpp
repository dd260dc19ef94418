#include "core/containers/hash_url_key.h"

#include "core/containers/url_key_escape.h"

namespace velka {

namespace {

// Reads one byte of the key, an escape standing for the byte it encodes.
char ReadKeyByte(const char*& key) {
    if (key[0] == '%' && key[1] && key[2]) {
        char byte = static_cast<char>(UrlKeyEscapeByte(key[1], key[2]));
        key += 3;
        return byte;
    }
    return *key++;
}

}  // namespace

std::uint32_t HashUrlKey(const char* key, std::uint32_t bucket_count) {
    if (!key || !*key || bucket_count == 0) return 0;
    std::uint32_t accumulator = 0;
    while (*key) {
        std::uint32_t word = 0;
        for (int i = 0; i < 4 && *key; ++i) {
            // The byte is sign-extended: from 0x80 up it sets the higher bits.
            auto byte = static_cast<signed char>(ReadKeyByte(key));
            word = (word << 8) | static_cast<std::uint32_t>(static_cast<std::int32_t>(byte));
        }
        accumulator ^= word;
    }
    auto signed_accumulator = static_cast<std::int32_t>(accumulator);
    std::uint32_t magnitude = signed_accumulator < 0 ? 0u - accumulator : accumulator;
    return magnitude % bucket_count;
}

}  // namespace velka
