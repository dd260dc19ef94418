#include "encodings/unicode/utf16_decoder.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "encodings/unicode/utf16_be_decoder.h"
#include "encodings/unicode/utf16_le_decoder.h"

namespace velka {

namespace {
// How far ahead the byte order is guessed when there is no mark.
constexpr int kGuessBytes = 20;
}  // namespace

Utf16Decoder::~Utf16Decoder() { delete inner_; }

int Utf16Decoder::Convert(const void* source, int source_size, void* destination, int destination_size, int& read) {
    read = 0;
    const auto* in = static_cast<const std::uint8_t*>(source);
    int skipped = 0;
    if (!inner_) {
        if (source_size < 2 || destination_size < 2) return 0;
        bool little_endian;
        if (in[0] == 0xFE && in[1] == 0xFF) {
            little_endian = false;
            skipped = 2;
        } else if (in[0] == 0xFF && in[1] == 0xFE) {
            little_endian = true;
            skipped = 2;
        } else {
            little_endian = true;
            const int guess = std::min(source_size, kGuessBytes) & ~1;
            for (int at = 0; at < guess; at += 2) {
                if (in[at] >= 0x80 || in[at + 1] != 0) little_endian = false;
            }
        }
        if (little_endian) {
            inner_ = new (std::nothrow) Utf16LeDecoder();
        } else {
            inner_ = new (std::nothrow) Utf16BeDecoder();
        }
        if (!inner_) return -1;
    }
    int written = inner_->Convert(in + skipped, source_size - skipped, destination, destination_size, read);
    read += skipped;
    return written;
}

}  // namespace velka
