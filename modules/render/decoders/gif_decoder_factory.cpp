/*
 * Recognises GIF data by its first six bytes, creates decoders for it, and finds the image size by
 * running a decoder that stops at the first image descriptor.
 */
#include "render/decoders/gif_decoder_factory.h"

#include <new>

#include "core/text/ascii.h"

#include "render/decoders/gif_decoder.h"
#include "render/decoders/size_recording_listener.h"

namespace velka {

namespace {

constexpr int kSignatureLength = 6;
// The signature and two 16-bit screen dimensions: 6 + 2 + 2.
constexpr int kHeaderLength = 10;

}  // namespace

ImageDecoder* GifDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    // Null when memory runs out.
    return new (std::nothrow) GifDecoder(listener, true);
}

int GifDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    if (length < kHeaderLength) return kSniffNeedMore;
    // Low byte first: 0x40 0x01 gives 320.
    int screen_width = data[6] | (data[7] << 8);
    int screen_height = data[8] | (data[9] << 8);
    SizeRecordingListener recorder;
    GifDecoder decoder(&recorder, false);
    // A decoder error does not fail the peek: the header's screen size is the answer instead.
    if (decoder.Decode(data, length, 0) < 0) {
        width = screen_width;
        height = screen_height;
        return kSniffYes;
    }
    // Without a positive size reported, width and height stay untouched.
    if (recorder.width <= 0 || recorder.height <= 0) return kSniffNeedMore;
    width = recorder.width;
    height = recorder.height;
    return kSniffYes;
}

int GifDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < kSignatureLength) return kSniffNeedMore;
    // Any two digits pass, not just 87 and 89.
    bool gif = data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && IsAsciiDigit(data[3]) && IsAsciiDigit(data[4]) &&
               data[5] >= 'A' && data[5] <= 'z';
    return gif ? kSniffYes : kSniffNo;
}

}  // namespace velka
