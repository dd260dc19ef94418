#pragma once

#include <cstdint>

namespace velka {

// What a decoder tells about a frame when it starts. Pixels always reach the
// listener as 32-bit rows (0xAARRGGBB); the palette fields describe the
// source only.
struct ImageFrameInfo {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Nonzero when rows may arrive out of top-to-bottom order.
    std::int32_t unordered_rows = 0;
    std::int32_t transparent = 0;
    std::int32_t alpha = 0;
    // Display time in hundredths of a second.
    std::int32_t delay = 0;
    // Before the next frame: 1 leave the frame, 2 clear its area to
    // transparent, 3 restore what was there before.
    std::int32_t disposal = 1;
    std::int32_t bits_per_pixel = 0;
    const std::uint8_t* palette = nullptr;
    std::int32_t transparent_index = 0;
    std::int32_t palette_size = 0;
};

inline constexpr int kDisposalLeave = 1;
inline constexpr int kDisposalClear = 2;
inline constexpr int kDisposalRestore = 3;

// Where a decoder reports what it decoded.
class ImageDecoderListener {
public:
    virtual ~ImageDecoderListener() = default;
    // A decoded row of the current frame, in frame coordinates; the listener
    // may copy it into the following repeat - 1 rows as well.
    virtual void OnLineReady(const std::uint32_t* row, int row_number, int repeat) = 0;
    // Nonzero to go on decoding, 0 to stop.
    virtual int OnSize(int width, int height) = 0;
    virtual void OnFrameStart(const ImageFrameInfo& info) = 0;
    // The animation's loop count (0: for ever).
    virtual void OnLoopCount(int count) = 0;
    // Decoding of the whole image ended.
    virtual void OnDone() = 0;
};

// Decodes one image from data given in chunks as it arrives.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The number of bytes at the end of the data that were not consumed (the
    // caller passes them again in front of newer data), or -1 for invalid
    // data, -2 when memory ran out. With more_follows 0 the data is the last:
    // the decoder then calls ImageDecoderListener::OnDone or fails.
    [[nodiscard]] virtual int Decode(const std::uint8_t* data, int length, int more_follows) = 0;
    virtual void SetListener(ImageDecoderListener* listener) = 0;
};

// Answers of ImageDecoderFactory::Sniff and ImageDecoderFactory::PeekSize.
inline constexpr int kSniffNeedMore = -1;
inline constexpr int kSniffNo = 0;
inline constexpr int kSniffYes = 1;

// One image format: recognises it, reads the size from the first bytes and
// makes decoders.
class ImageDecoderFactory {
public:
    virtual ~ImageDecoderFactory() = default;
    // A decoder reporting to the listener, or null when memory is short.
    virtual ImageDecoder* CreateDecoder(ImageDecoderListener* listener) = 0;
    // 1 with the size, 0 when the header is invalid for the format, -1 when
    // more data is needed.
    [[nodiscard]] virtual int PeekSize(const std::uint8_t* data, int length, int& width, int& height) = 0;
    // 1 when the data is of this format, 0 when not, -1 when more data is
    // needed to decide.
    [[nodiscard]] virtual int Sniff(const std::uint8_t* data, int length) = 0;
};

}  // namespace velka
