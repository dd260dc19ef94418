/*
 * Fills a string from bytes in a named charset: the old text is emptied first, then a decoder
 * turns the input into UTF-16 one stack buffer at a time, each piece being appended until the
 * input runs out.
 */
#include <memory>

#include "core/status.h"
#include "core/text/uni_string.h"
#include "encodings/converters/charset_decoder.h"

namespace velka {

namespace {

constexpr int kPassBytes = 1024;

}  // namespace

int UniString::SetDecoded(const char* charset, const void* data, int length) {
    if (!data) {
        Empty();
        return kStatusOk;
    }
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(charset));
    if (!decoder) ThrowStatus(kStatusOutOfMemory);
    return SetDecodedWith(*decoder, data, length);
}

int UniString::SetDecodedWith(CharsetDecoder& decoder, const void* data, int length) {
    Empty();
    if (!data) return kStatusOk;
    const auto* bytes = static_cast<const unsigned char*>(data);
    char16_t units[kPassBytes / 2];
    while (length > 0) {
        int read = 0;
        // Capacity and result are both counted in bytes, hence the halving: a full pass of 1024
        // bytes appends 512 units.
        int written = decoder.Convert(bytes, length, units, kPassBytes, read);
        if (written < 0) ThrowStatus(kStatusOutOfMemory);
        AppendTextOrThrow(units, written / 2);
        // A decoder that neither consumes nor produces would loop forever.
        if (read <= 0 && written <= 0) break;
        bytes += read;
        length -= read;
    }
    return decoder.InvalidCount();
}

}  // namespace velka
