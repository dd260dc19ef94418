#pragma once

#include <memory>

#include "render/images/decoded_image.h"

namespace velka {

struct ImageFrameInfo;

// The first decoded frame of an image: the frame bitmap (owned until an
// animation takes it over), where the frame lies in the image, and how many
// of its rows have arrived.
class StillImage final : public DecodedImage {
public:
    // Takes the bitmap; the frame's place and flags come from the frame
    // information, the image size from the content it replaces.
    StillImage(PlatformBitmap* frame, const ImageFrameInfo& info, int image_width, int image_height);
    ~StillImage() override;

    [[nodiscard]] DecodedImageKind GetKind() const override { return DecodedImageKind::kStill; }
    PlatformPoint GetFramePosition() const override { return {frame_rect_.x, frame_rect_.y}; }
    PlatformBitmap* GetBitmap(ImageUser* user) override;
    int Width() const override { return image_width_; }
    int Height() const override { return image_height_; }
    bool IsTransparent() const override { return transparent_ || alpha_; }
    bool HasUnorderedRows() const override { return unordered_rows_; }
    int GetFrameCount() const override { return 1; }
    int GetBitsPerPixel() const override { return bits_per_pixel_; }
    // The frame's decoded rows and the rows above it; the whole image height
    // once every row of the frame arrived.
    int GetDecodedLineCount() const override;
    PlatformBitmap* GetTileBitmap(ImageUser* user) override;

    // Raises the count of rows received (highest row number + 1).
    void RaiseDecodedLines(int count);
    // Hands the frame bitmap to an animation: this content forgets it.
    PlatformBitmap* TakeFrame();
    const PlatformRect& FrameRect() const { return frame_rect_; }

private:
    std::unique_ptr<PlatformBitmap> frame_;
    std::unique_ptr<PlatformBitmap> tile_;
    PlatformRect frame_rect_;
    int image_width_;
    int image_height_;
    int bits_per_pixel_;
    int decoded_lines_ = 0;
    bool transparent_;
    bool alpha_;
    bool unordered_rows_;
};

}  // namespace velka
