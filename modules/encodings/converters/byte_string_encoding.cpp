#include <algorithm>
#include <cstring>
#include <memory>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/text_length.h"
#include "encodings/converters/charset_encoder.h"

namespace velka {

namespace {

constexpr int kPassBytes = 1024;
// Above this size a growing text takes only what it needs.
constexpr int kLargestDoubling = 1 << 29;

}  // namespace

int ByteString::SetEncoded(const char* charset, const char16_t* text) {
    if (!text) {
        Empty();
        return kStatusOk;
    }
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(charset));
    if (!encoder) ThrowStatus(kStatusOutOfMemory);
    return SetEncodedWith(*encoder, text);
}

int ByteString::SetEncodedWith(CharsetEncoder& encoder, const char16_t* text) {
    Empty();
    if (!text) return kStatusOk;
    const auto* source = reinterpret_cast<const unsigned char*>(text);
    int remaining = UniLength(text) * 2;
    // The text is kept at its length and its block grows by doubling, so
    // that a long text is encoded in linear time.
    int length = 0;
    auto append = [&](const char* bytes, int n) {
        if (n <= 0) return;
        const int needed = length + n + 1;
        if (needed > size_)
            ThrowIfFailed(Grow(std::max(needed, size_ <= kLargestDoubling ? size_ * 2 : needed)));
        std::memcpy(text_ + length, bytes, static_cast<std::size_t>(n));
        length += n;
        text_[length] = 0;
    };
    if (remaining > 0) ThrowIfFailed(Grow(remaining / 2 + 1));
    char pass[kPassBytes];
    while (remaining > 0) {
        int read = 0;
        int written = encoder.Convert(source, remaining, pass, kPassBytes, read);
        if (written < 0) ThrowStatus(kStatusOutOfMemory);
        append(pass, written);
        // An encoder that neither consumes nor produces would loop forever.
        if (read <= 0 && written <= 0) break;
        source += read;
        remaining -= read;
    }
    if (encoder.ResetShiftState(nullptr) > 0) {
        int written = encoder.ResetShiftState(pass);
        append(pass, written);
    }
    return encoder.InvalidCount();
}

}  // namespace velka
