/*
 * Turns a byte stream, handed over in pieces of whatever size, into rows of 32-bit pixels for a
 * listener. Decode sends each byte to the header reader until the height is complete, then to the
 * pixel reader. The field, the partial value, the row and the column live in members, so a piece
 * may end in the middle of a number or a row. The size and the frame start are reported before the
 * first row.
 */
#include "render/decoders/wbmp_decoder.h"

#include <new>

#include "core/status.h"
#include "render/images/image_memory.h"

namespace velka {

namespace {

constexpr std::uint32_t kWhiteTransparent = 0x00FFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
// Sizes beyond this cannot be an image's; the value stops growing there.
constexpr std::uint32_t kLargestValue = 1U << 24;

}  // namespace

int WbmpDecoder::Decode(const std::uint8_t* data, int length, int more_follows) {
    if (unsupported_type_ || done_) return kStatusOk;
    // In the header height_ and row_ are both 0, so the added 1 keeps the loop running; once
    // pixels begin, row_ alone decides.
    for (int i = 0; i < length && row_ < height_ + (field_ == Field::kPixels ? 0 : 1); ++i) {
        if (field_ == Field::kPixels) {
            ReadPixelByte(data[i]);
            continue;
        }
        VELKA_RETURN_IF_FAILED(ReadHeaderByte(data[i]));
        if (unsupported_type_) return kStatusOk;
    }
    bool all_rows = field_ == Field::kPixels && row_ >= height_;
    if (!all_rows && more_follows) return kStatusOk;
    // Data that ends inside the header is no image.
    if (field_ != Field::kPixels) return kStatusFailed;
    done_ = true;
    if (listener_) listener_->OnDone();
    return kStatusOk;
}

int WbmpDecoder::ReadHeaderByte(std::uint8_t byte) {
    if (field_ == Field::kFixedHeader) {
        if (!(byte & kWbmpMoreBytes)) field_ = Field::kWidth;
        return kStatusOk;
    }
    // Testing before the shift bounds the value: 2^24 - 1 can grow once more, to 2^31 - 1, which
    // still fits the int casts below. The bytes 0x81 0x00 give 128.
    if (value_ < kLargestValue) value_ = (value_ << 7) | (byte & 0x7F);
    if (byte & kWbmpMoreBytes) return kStatusOk;
    std::uint32_t value = value_;
    // Cleared so that the next field starts from 0.
    value_ = 0;
    switch (field_) {
        case Field::kType:
            if (value != 0) unsupported_type_ = true;
            field_ = Field::kFixedHeader;
            return kStatusOk;
        case Field::kWidth:
            width_ = static_cast<int>(value);
            field_ = Field::kHeight;
            return kStatusOk;
        case Field::kHeight:
            height_ = static_cast<int>(value);
            field_ = Field::kPixels;
            return StartFrame();
        default: return kStatusOk;
    }
}

int WbmpDecoder::StartFrame() {
    if (!IsAffordableImageMemory(static_cast<std::int64_t>(width_) * 4)) return kStatusOutOfMemory;
    row_buffer_.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(width_) + 1]());
    if (!row_buffer_) return kStatusOutOfMemory;
    if (!listener_) return kStatusOk;
    static_cast<void>(listener_->OnSize(width_, height_));
    ImageFrameInfo info;
    info.width = width_;
    info.height = height_;
    info.transparent = 1;
    info.bits_per_pixel = 1;
    listener_->OnFrameStart(info);
    return kStatusOk;
}

void WbmpDecoder::ReadPixelByte(std::uint8_t byte) {
    // A row of 10 pixels takes two bytes: eight pixels from the first, two from the top bits of
    // the second.
    for (int bit = 7; bit >= 0 && column_ < width_; --bit)
        row_buffer_[column_++] = (byte >> bit) & 1 ? kWhiteTransparent : kBlack;
    // The bits after the row's last pixel are padding.
    if (column_ < width_) return;
    if (listener_) listener_->OnLineReady(row_buffer_.get(), row_, 1);
    ++row_;
    column_ = 0;
}

}  // namespace velka
