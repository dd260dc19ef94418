#include "documents/document/inline_image_use.h"

#include "core/status.h"
#include "documents/document/inline_image_record.h"
#include "documents/document/top_level_document.h"
#include "render/device/drawing_device.h"
#include "render/images/image.h"

namespace velka {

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
    if (!visible_) {
        // Shown for the first time: decoding of the whole image starts.
        VELKA_RETURN_IF_FAILED(image.AddVisibleUser(this));
        visible_ = true;
    }
    const PlatformRect shown{area.x + device->GetViewOffsetX(), area.y + device->GetViewOffsetY(), area.width,
                             area.height};
    bool known = false;
    for (const PlatformRect& area : painted_)
        known = known || (area.x == shown.x && area.y == shown.y && area.width == shown.width &&
                          area.height == shown.height);
    if (!known) painted_.push_back(shown);
    return device->DrawImage(image, source, destination, this);
}

void InlineImageUse::ClearPaintedAreas() {
    painted_.clear();
}

void InlineImageUse::OnImageProgress() {
    Image& image = GetImage();
    const int rows = image.GetDecodedLineCount();
    const int height = image.Height();
    DrawingDevice* device = document_->GetDrawingDevice();
    if (device && height > 0 && rows != repainted_rows_) {
        // The strip of new rows, scaled to each painted height; rows that
        // may arrive out of order repaint the whole area.
        const bool whole = image.HasUnorderedRows() || rows < repainted_rows_;
        for (const PlatformRect& area : painted_) {
            if (whole) {
                device->InvalidateRect(area.x, area.y, area.width, area.height);
                continue;
            }
            const int top = static_cast<int>(static_cast<long long>(repainted_rows_) * area.height / height);
            const int bottom = static_cast<int>(static_cast<long long>(rows) * area.height / height) + 1;
            device->InvalidateRect(area.x, area.y + top, area.width, bottom - top);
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
