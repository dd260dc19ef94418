#include "render/decoders/ico_decoder_factory.h"

#include <new>

#include "render/decoders/ico_decoder.h"
#include "render/decoders/size_recording_listener.h"

namespace velka {

namespace {

constexpr int kDirectoryHeaderLength = 4;
constexpr int kSmallestPeek = 10;

}  // namespace

ImageDecoder* IcoDecoderFactory::CreateDecoder(ImageDecoderListener* listener) {
    return new (std::nothrow) IcoDecoder(listener);
}

// The size of the icon the decoder would choose, by running it up to its
// size report (more data may follow, so a directory that is not all there
// only needs more).
int IcoDecoderFactory::PeekSize(const std::uint8_t* data, int length, int& width, int& height) {
    if (length < kSmallestPeek) return kSniffNeedMore;
    SizeRecordingListener recorder;
    IcoDecoder decoder(&recorder);
    if (decoder.Decode(data, length, 1) < 0) return kSniffNo;
    if (!recorder.width && !recorder.height) return kSniffNeedMore;
    width = recorder.width;
    height = recorder.height;
    return kSniffYes;
}

int IcoDecoderFactory::Sniff(const std::uint8_t* data, int length) {
    if (length < kDirectoryHeaderLength) return kSniffNeedMore;
    return data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 ? kSniffYes : kSniffNo;
}

}  // namespace velka
