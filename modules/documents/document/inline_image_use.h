#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/platform_rect.h"
#include "platform/timer.h"
#include "render/images/image_user.h"

namespace velka {

class DrawingDevice;
class Image;
class InlineImageRecord;
class TopLevelDocument;

// An image that can be shown: its size is known and small enough to
// decode, and it has not failed, or failed after some rows (a cut or
// damaged file shows what was decoded of it).
bool IsShowableImage(Image& image);

// A page's use of the shared image of one URL: where the page painted it
// (document coordinates, one area per element), the rows already repainted,
// and the page's place among the image's visible users, so that decoding
// runs while the page shows the image and each new strip of rows is
// repainted where the image is shown. An animated image shown by the page
// plays while the preference "Show Animation" is on: a timer of the page's
// use runs for each frame's delay, then the next frame is repainted where
// the image is shown, and painting it starts the timer for the frame after.
class InlineImageUse : public ImageUser, public TimerListener {
public:
    // Takes a use of the record, which it gives back when it goes.
    InlineImageUse(TopLevelDocument* document, InlineImageRecord* record) : document_(document), record_(record) {}
    ~InlineImageUse() override;
    InlineImageUse(const InlineImageUse&) = delete;
    InlineImageUse& operator=(const InlineImageUse&) = delete;

    InlineImageRecord* Record() const { return record_; }
    Image& GetImage();

    // Draws the source rectangle of the image scaled into the destination
    // (the device's document coordinates; nothing for an empty source),
    // remembering the area where it is shown, which makes the page a
    // visible user of the image: 0, or a negative status.
    [[nodiscard]] int Draw(DrawingDevice* device, const PlatformRect& area, const PlatformRect& source,
                           const PlatformRect& destination);
    // Registers the area (document coordinates) where the image shows, as
    // a background does before its tiles are drawn: the page becomes a
    // visible user of the image and the area is repainted as rows arrive.
    // 0, or a negative status.
    [[nodiscard]] int ShowAt(const PlatformRect& shown);
    // Tiles the document rectangle (at the device's view offset) with the
    // image scaled by the percent, the tile grid moved left and up by the
    // offset.
    [[nodiscard]] int DrawTiled(DrawingDevice* device, const PlatformRect& rect, PlatformPoint offset, int percent);
    // Forgets where the image was painted (a new layout paints it again).
    void ClearPaintedAreas();

    void OnImageProgress() override;
    void OnImageFailed(int status) override;
    // The next frame is due.
    void OnTimeOut(TimerPort* timer) override;

    // An animation that comes to an end waits for its next frame: the
    // page is not shown whole before its last frame.
    bool IsPlayingToAnEnd();
    // The frames the page's animation moved on by.
    int FramesShown() const { return frames_shown_; }
    // The animation's timer: null before the first frame is scheduled.
    Timer* FrameTimer() const { return frame_timer_.get(); }

private:
    // Starts the timer for the current frame's delay, unless it runs,
    // animation is off or the animation has ended.
    void ScheduleNextFrame(Image& image);
    void RepaintAreas();

    TopLevelDocument* document_;
    InlineImageRecord* record_;
    std::vector<PlatformRect> painted_;
    bool visible_ = false;
    int repainted_rows_ = 0;
    bool size_known_ = false;
    std::unique_ptr<Timer> frame_timer_;
    bool frame_pending_ = false;
    int frames_shown_ = 0;
};

}  // namespace velka
