#pragma once

#include "platform/graphics/platform_bitmap.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

class ImageDataSource;
class ImageUser;
class SharedImage;

// The value through which everything outside the image code sees an image:
// a counted reference to the shared image of its resource, or nothing (an
// empty handle, which answers as the table of each method says).
class Image {
public:
    Image() = default;
    // Takes a reference on the shared image (null: an empty handle).
    explicit Image(SharedImage* shared);
    Image(const Image& other);
    Image& operator=(const Image& other);
    ~Image();
    void Assign(const Image& other) { *this = other; }

    bool IsEmpty() const { return shared_ == nullptr; }
    // 0 until the size is known.
    int Width() const;
    int Height() const;
    // Rows from the top that can be drawn.
    int GetDecodedLineCount() const;
    // Whether decoded rows may arrive out of top-to-bottom order (true for
    // an empty handle).
    bool HasUnorderedRows() const;
    bool IsLoaded() const;
    bool HasFailed() const;
    bool IsAnimated() const;
    // Animated and starting over without end.
    bool LoopsForever() const;

    // 0, or a negative status when the user could not be added; a user
    // added to a failed image hears of the failure before this returns.
    [[nodiscard]] int AddVisibleUser(ImageUser* user);
    void RemoveVisibleUser(ImageUser* user);
    // One decoding step with the data that arrived; users hear of a failure.
    void FeedData(ImageDataSource* source);
    // When all data has arrived: one decoding step that may take the rest
    // of it; users hear of a failure. Always 0.
    int FeedRemainingData(ImageDataSource* source);
    void PeekHeader();

    // The bitmap to draw for the user, or null; a bitmap keeps the image
    // locked (never freed by cache trimming) until ReleaseBitmap.
    PlatformBitmap* GetBitmap(ImageUser* user);
    void ReleaseBitmap();
    // A tiled copy for backgrounds (or the bitmap itself).
    PlatformBitmap* GetTileBitmap(ImageUser* user);
    void ReleaseTileBitmap();
    // Where the still frame lies inside the image.
    PlatformPoint GetFramePosition() const;
    // Animated: the user's current frame delay in hundredths of a second,
    // -1 when the animation has ended; otherwise 0.
    int GetFrameDelay(ImageUser* user);
    // Animated: what changed since the user's last shown frame.
    PlatformRect GetUpdateRect(ImageUser* user);
    // 1 when the user's animation moved on, 0 when it ended or there is
    // none.
    int AdvanceFrame(ImageUser* user);
    void SyncAnimation(ImageUser* user, ImageUser* other);

    SharedImage* GetShared() const { return shared_; }

private:
    SharedImage* shared_ = nullptr;
};

}  // namespace velka
