/*
 * Keeps one decoded frame with its place in the image and the rows received so far. The tile
 * bitmap is made on first request; once TakeFrame has run, both bitmap getters return null.
 */
#include "render/images/still_image.h"

#include "render/images/image_decoder.h"
#include "render/images/tile_bitmap.h"

namespace velka {

StillImage::StillImage(PlatformBitmap* frame, const ImageFrameInfo& info, int image_width, int image_height)
    : frame_(frame),
      frame_rect_{info.x, info.y, info.width, info.height},
      image_width_(image_width),
      image_height_(image_height),
      bits_per_pixel_(info.bits_per_pixel),
      transparent_(info.transparent != 0),
      alpha_(info.alpha != 0),
      unordered_rows_(info.unordered_rows != 0) {}

StillImage::~StillImage() = default;

PlatformBitmap* StillImage::GetBitmap(ImageUser* user) {
    (void)user;
    return frame_.get();
}

int StillImage::GetDecodedLineCount() const {
    // With the frame at y 10, height 50 and 20 rows decoded, the answer is 30.
    if (decoded_lines_ < frame_rect_.height) return decoded_lines_ + frame_rect_.y;
    return image_height_;
}

PlatformBitmap* StillImage::GetTileBitmap(ImageUser* user) {
    (void)user;
    if (!frame_) return nullptr;
    if (!tile_) tile_.reset(MakeTileBitmap(frame_.get()));
    // Where no tiled copy is made, the frame itself serves.
    return tile_ ? tile_.get() : frame_.get();
}

void StillImage::RaiseDecodedLines(int count) {
    // Rows may arrive out of order, so a lower count is ignored.
    if (count > decoded_lines_) decoded_lines_ = count;
}

PlatformBitmap* StillImage::TakeFrame() {
    return frame_.release();
}

}  // namespace velka
