#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "render/images/decoded_image.h"

namespace velka {

class ImageManager;

// An image of several frames. Each frame keeps the bitmap the decoder
// filled (the size of the frame's rectangle); full-size pictures of the
// image as it looks during a frame (canvases) are composed by the disposal
// rules when a user needs them, shared between users, counted in the image
// manager's memory and freed when no user holds them. Every user has its
// own playback cursor; waiting for the delays is the users' business.
class AnimatedImage final : public DecodedImage {
public:
    // Canvases are counted in the manager's memory (none counted without it).
    AnimatedImage(ImageManager* manager, int width, int height, int loop_count)
        : manager_(manager), width_(width), height_(height), loop_count_(loop_count) {}
    ~AnimatedImage() override;

    [[nodiscard]] DecodedImageKind GetKind() const override { return DecodedImageKind::kAnimated; }
    // The canvas of the user's current frame, composed when needed; null for
    // an unknown user or when composing fails.
    PlatformBitmap* GetBitmap(ImageUser* user) override;
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool HasUnorderedRows() const override { return false; }
    int GetFrameCount() const override { return frame_count_; }
    int GetBitsPerPixel() const override;
    int GetDecodedLineCount() const override { return height_; }
    void SyncUser(ImageUser* user, ImageUser* other) override;
    PlatformBitmap* GetTileBitmap(ImageUser* user) override;
    void ReleaseTileBitmap() override;

    // Appends a frame; takes the bitmap unless it fails (-2).
    [[nodiscard]] int AddFrame(PlatformBitmap* bitmap, const PlatformRect& rect, int delay, int disposal);
    // A cursor at the first frame: 0 or -2.
    [[nodiscard]] int AddUser(ImageUser* user);
    void RemoveUser(ImageUser* user);
    // The current frame's delay in hundredths of a second, or -1 when the
    // animation has ended for the user.
    int GetDelay(ImageUser* user);
    // 1 when the cursor moved, 0 when the animation has ended.
    int Advance(ImageUser* user);
    // The area that changed between the frame last handed out to the user
    // and the current one.
    PlatformRect GetUpdateRect(ImageUser* user);
    // Whether the animation starts over without end (a loop count of 0).
    bool LoopsForever() const { return loop_count_ == 0; }
    // Every frame has been delivered: the animation may loop.
    void SetComplete() { complete_ = true; }

private:
    class Frame;
    class Cursor;

    Cursor* FindCursor(ImageUser* user) const;
    Frame* FrameAt(int index) const;
    bool CanLoop(const Cursor& cursor) const;
    // Composes the frame's canvas: 0, or -2 (nothing is left half made).
    [[nodiscard]] int Compose(Frame* frame);
    [[nodiscard]] int ComposeOnto(PlatformBitmap* canvas, Frame* frame);
    // Counts the canvas's memory in the image manager.
    void CountCanvas(Frame* frame);
    void FreeCanvas(Frame* frame);
    void ReleaseHeld(Cursor* cursor);

    ListHead cursors_;
    ListHead frames_;
    ImageManager* manager_;
    std::unique_ptr<PlatformBitmap> tile_;
    int width_;
    int height_;
    int loop_count_;
    int frame_count_ = 0;
    bool complete_ = false;
};

}  // namespace velka
