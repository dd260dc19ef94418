#include <memory>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/text_length.h"
#include "encodings/converters/charset_encoder.h"

namespace velka {

namespace {

constexpr int kPassBytes = 1024;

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
    char pass[kPassBytes];
    while (remaining > 0) {
        int read = 0;
        int written = encoder.Convert(source, remaining, pass, kPassBytes, read);
        if (written < 0) ThrowStatus(kStatusOutOfMemory);
        AppendTextOrThrow(pass, written);
        // An encoder that neither consumes nor produces would loop forever.
        if (read <= 0 && written <= 0) break;
        source += read;
        remaining -= read;
    }
    if (encoder.ResetShiftState(nullptr) > 0) {
        int written = encoder.ResetShiftState(pass);
        AppendTextOrThrow(pass, written);
    }
    return encoder.InvalidCount();
}

}  // namespace velka
