#include "documents/document/inline_image_use.h"

#include <algorithm>

#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "documents/document/inline_image_record.h"
#include "documents/document/top_level_document.h"
#include "platform/platform_factory.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"

namespace velka {

namespace {

// A frame without a delay of its own shows for this many hundredths.
constexpr int kShortestFrameDelay = 1;
constexpr int kMillisecondsPerDelay = 10;

// The most pixels an image may have to be decoded and shown (64 MB of
// 32-bit pixels); a larger one stands as its alternative text.
constexpr long long kLargestImagePixels = 16LL * 1024 * 1024;

}  // namespace

bool IsShowableImage(Image& image) {
    return !image.IsEmpty() && (!image.HasFailed() || image.GetDecodedLineCount() > 0) && image.Width() > 0 &&
           image.Height() > 0 && static_cast<long long>(image.Width()) * image.Height() <= kLargestImagePixels;
}

InlineImageUse::~InlineImageUse() {
    if (visible_) GetImage().RemoveVisibleUser(this);
    record_->Release();
}

Image& InlineImageUse::GetImage() {
    return record_->GetImage();
}

int InlineImageUse::Draw(DrawingDevice* device, const PlatformRect& area, const PlatformRect& source,
                         const PlatformRect& destination) {
    Image& image = GetImage();
    if (image.IsEmpty() || image.Width() <= 0 || image.Height() <= 0 || area.width <= 0 || area.height <= 0)
        return kStatusOk;
    VELKA_RETURN_IF_FAILED(ShowAt({area.x + device->GetViewOffsetX(), area.y + device->GetViewOffsetY(), area.width,
                                   area.height}));
    // Nothing decoded yet: the image is only registered where it shows.
    const int status =
        source.width > 0 && source.height > 0 ? device->DrawImage(image, source, destination, this) : kStatusOk;
    if (image.IsAnimated()) ScheduleNextFrame(image);
    return status;
}

int InlineImageUse::ShowAt(const PlatformRect& shown) {
    Image& image = GetImage();
    if (image.IsEmpty() || shown.width <= 0 || shown.height <= 0) return kStatusOk;
    if (!visible_) {
        // Shown for the first time: decoding of the whole image starts.
        VELKA_RETURN_IF_FAILED(image.AddVisibleUser(this));
        visible_ = true;
    }
    bool known = false;
    for (const PlatformRect& area : painted_)
        known = known || (area.x == shown.x && area.y == shown.y && area.width == shown.width &&
                          area.height == shown.height);
    if (!known) painted_.push_back(shown);
    return kStatusOk;
}

int InlineImageUse::DrawTiled(DrawingDevice* device, const PlatformRect& rect, PlatformPoint offset, int percent) {
    Image& image = GetImage();
    if (image.IsEmpty() || image.Width() <= 0 || image.Height() <= 0) return kStatusOk;
    const int status = device->DrawBackgroundImage(image, rect, offset, this, percent);
    if (image.IsAnimated()) ScheduleNextFrame(image);
    return status;
}

void InlineImageUse::ScheduleNextFrame(Image& image) {
    if (frame_pending_ || (GlobalPreferenceStore && !GlobalPreferenceStore->IntegerPrefValue(kPrefShowAnimation)))
        return;
    const int delay = image.GetFrameDelay(this);
    if (delay < 0) return;
    if (!frame_timer_) {
        Timer* timer = nullptr;
        if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateTimer(timer) < 0 || !timer) return;
        frame_timer_.reset(timer);
        frame_timer_->SetListener(this);
    }
    frame_timer_->Start(static_cast<std::uint32_t>(std::max(delay, kShortestFrameDelay) * kMillisecondsPerDelay));
    frame_pending_ = true;
}

bool InlineImageUse::IsPlayingToAnEnd() {
    return frame_pending_ && !GetImage().LoopsForever();
}

void InlineImageUse::OnTimeOut(TimerPort*) {
    frame_pending_ = false;
    // An image no longer shown stands still until it is painted again.
    if (!visible_ || GetImage().AdvanceFrame(this) == 0) return;
    ++frames_shown_;
    RepaintAreas();
}

void InlineImageUse::RepaintAreas() {
    if (DrawingDevice* device = document_->GetDrawingDevice())
        for (const PlatformRect& area : painted_) device->InvalidateRect(area.x, area.y, area.width, area.height);
}

void InlineImageUse::ClearPaintedAreas() {
    painted_.clear();
}

void InlineImageUse::OnImageProgress() {
    Image& image = GetImage();
    const int rows = image.GetDecodedLineCount();
    const int height = image.Height();
    DrawingDevice* device = document_->GetDrawingDevice();
    // Rows that may arrive out of order (stored bottom-up, interlaced
    // passes) change the picture without changing the count of rows.
    const bool unordered = image.HasUnorderedRows();
    if (device && height > 0 && (rows != repainted_rows_ || unordered)) {
        // The strip of new rows, scaled to each painted height; rows that
        // may arrive out of order repaint the whole area. The device paints
        // the strips of one update delay together.
        const bool whole = unordered || rows < repainted_rows_;
        for (const PlatformRect& area : painted_) {
            if (whole) {
                device->Invalidate(area.x, area.y, area.width, area.height, true);
                continue;
            }
            const int top = static_cast<int>(static_cast<long long>(repainted_rows_) * area.height / height);
            const int bottom = static_cast<int>(static_cast<long long>(rows) * area.height / height) + 1;
            device->Invalidate(area.x, area.y + top, area.width, bottom - top, true);
        }
        repainted_rows_ = rows;
    }
    if (!size_known_ && image.Width() > 0 && image.Height() > 0) {
        size_known_ = true;
        document_->ImageSizeKnown(record_);
    }
}

void InlineImageUse::OnImageFailed(int status) {
    // The elements show their alternative text in place of the image.
    if (status == kStatusOutOfMemory) document_->ReportImageMemoryFailure();
    document_->ImageSizeKnown(record_);
}

}  // namespace velka
