#pragma once

#include <memory>

#include "platform/graphics/platform_bitmap.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class ImageUser;

enum class DecodedImageKind {
    kEmpty,
    kSized,
    kBitmap,
    kStill,
    kAnimated,
};

// What a shared image holds of its picture at a moment: nothing, only the
// size, a bitmap it was made from, the first decoded frame, or an animation.
// The content grows with decoding; the shared image only asks it questions
// and treats the animated kind specially.
class DecodedImage {
public:
    DecodedImage() = default;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    virtual ~DecodedImage() = default;

    [[nodiscard]] virtual DecodedImageKind GetKind() const = 0;
    // Where the still frame lies inside the image.
    virtual PlatformPoint GetFramePosition() const { return {}; }
    // The bitmap to draw for that user, or null.
    virtual PlatformBitmap* GetBitmap(ImageUser* user) {
        (void)user;
        return nullptr;
    }
    virtual int Width() const { return 0; }
    virtual int Height() const { return 0; }
    virtual bool IsTransparent() const { return true; }
    virtual bool HasUnorderedRows() const { return true; }
    virtual int GetFrameCount() const { return 0; }
    virtual int GetBitsPerPixel() const { return 0; }
    // Rows from the top that can be drawn.
    virtual int GetDecodedLineCount() const { return 0; }
    // Puts the user at the other user's place in an animation.
    virtual void SyncUser(ImageUser* user, ImageUser* other) {
        (void)user;
        (void)other;
    }
    // A copy of at least 64 x 64 pixels tiled from a small bitmap, for
    // backgrounds; the bitmap itself when no copy is made.
    virtual PlatformBitmap* GetTileBitmap(ImageUser* user) {
        (void)user;
        return nullptr;
    }
    virtual void ReleaseTileBitmap() {}
};

// The one content of every shared image that has none; owned by the image
// manager.
class EmptyImage final : public DecodedImage {
public:
    [[nodiscard]] DecodedImageKind GetKind() const override { return DecodedImageKind::kEmpty; }
};

// Only the size is known.
class SizedImage final : public DecodedImage {
public:
    SizedImage(int width, int height) : width_(width), height_(height) {}
    [[nodiscard]] DecodedImageKind GetKind() const override { return DecodedImageKind::kSized; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

private:
    int width_;
    int height_;
};

// An image made from a bitmap, which it owns.
class BitmapImage final : public DecodedImage {
public:
    explicit BitmapImage(PlatformBitmap* bitmap) : bitmap_(bitmap) {}
    [[nodiscard]] DecodedImageKind GetKind() const override { return DecodedImageKind::kBitmap; }
    PlatformBitmap* GetBitmap(ImageUser* user) override;
    int Width() const override { return bitmap_->Width(); }
    int Height() const override { return bitmap_->Height(); }
    bool HasUnorderedRows() const override { return false; }
    int GetDecodedLineCount() const override { return bitmap_->Height(); }

private:
    std::unique_ptr<PlatformBitmap> bitmap_;
};

}  // namespace velka
