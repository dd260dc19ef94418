#pragma once

#include <cstdint>
#include <memory>

#include "render/decoders/lzw_decoder.h"
#include "render/images/image_decoder.h"

namespace velka {

// Decodes GIF 87a and 89a incrementally: a state machine over the file's
// blocks keeps the colour tables, reads graphic control and NETSCAPE2.0
// loop extensions, and feeds each frame's code stream to the LZW decoder,
// whose indices become 32-bit rows, interlaced frames pass by pass. With
// decoding switched off it stops at the first image descriptor, after the
// size: the factory's size peek.
class GifDecoder final : public ImageDecoder, private LzwIndexSink {
public:
    GifDecoder(ImageDecoderListener* listener, bool decode) : listener_(listener), decode_(decode) {}
    ~GifDecoder() override;

    [[nodiscard]] int Decode(const std::uint8_t* data, int length, int more_follows) override;
    void SetListener(ImageDecoderListener* listener) override { listener_ = listener; }

private:
    enum class State {
        kHeader,
        kScreen,
        kGlobalTable,
        kBlockStart,
        kExtensionLabel,
        kComment,
        kGraphicControl,
        kApplication,
        kLoopCount,
        kSkipOneSubBlock,
        kSkipSubBlocks,
        kImageDescriptor,
        kLocalTable,
        kCodeSize,
        kImageData,
        kTrailer,
        kDone,
    };

    // Runs the block parser over whole units: the unconsumed byte count or
    // a negative status.
    [[nodiscard]] int Parse(const std::uint8_t* data, int length);
    // One unit at p (of available bytes): the bytes it took (states that
    // only choose the next one take none), or a negative status; need_more
    // is set when the unit's bytes are not all there.
    [[nodiscard]] int ParseUnit(const std::uint8_t* p, int available, bool& need_more);
    [[nodiscard]] int ParseImageDescriptor(const std::uint8_t* p);
    [[nodiscard]] int ParseCodeSize(int minimum_code_size);
    // The first frame may change the image size; then the listener hears
    // it: 1 go on, 0 stop, -1 for an image without size.
    [[nodiscard]] int ApplyScreenSizeRule();
    [[nodiscard]] int BeginFrame();
    void ReleaseFrameBuffers();
    void WriteIndices(const std::uint8_t* indices, int count) override;
    void EndRow();

    ImageDecoderListener* listener_;
    bool decode_;
    State state_ = State::kHeader;
    bool is_89a_ = false;
    bool has_global_table_ = false;
    int global_size_field_ = 0;
    bool has_local_table_ = false;
    int local_size_field_ = 0;
    int screen_width_ = 0;
    int screen_height_ = 0;
    ImageFrameInfo info_;
    bool first_image_seen_ = false;
    bool graphic_control_seen_ = false;
    // The colour table of the current frame as pixels; entries past the
    // table keep the row's pixel.
    std::uint32_t pixels_[256] = {};
    bool has_active_table_ = false;
    int interlace_pass_ = 0;
    int column_ = 0;
    int row_ = 0;
    std::unique_ptr<std::uint32_t[]> row_buffer_;
    std::unique_ptr<LzwDecoder> lzw_;
    std::uint8_t global_table_[768] = {};
    std::uint8_t local_table_[768] = {};
};

}  // namespace velka
