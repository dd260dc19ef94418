#pragma once

#include <vector>

#include "platform/graphics/platform_rect.h"
#include "render/images/image_user.h"

namespace velka {

class DrawingDevice;
class Image;
class InlineImageRecord;
class TopLevelDocument;

// A page's use of the shared image of one URL: where the page painted it
// (document coordinates, one area per element), the rows already repainted,
// and the page's place among the image's visible users, so that decoding
// runs while the page shows the image and each new strip of rows is
// repainted where the image is shown.
class InlineImageUse : public ImageUser {
public:
    // Takes a use of the record, which it gives back when it goes.
    InlineImageUse(TopLevelDocument* document, InlineImageRecord* record) : document_(document), record_(record) {}
    ~InlineImageUse() override;
    InlineImageUse(const InlineImageUse&) = delete;
    InlineImageUse& operator=(const InlineImageUse&) = delete;

    InlineImageRecord* Record() const { return record_; }
    Image& GetImage();

    // Draws the source rectangle of the image scaled into the destination
    // (the device's document coordinates), remembering the area where it is
    // shown: 0, or a negative status.
    [[nodiscard]] int Draw(DrawingDevice* device, const PlatformRect& area, const PlatformRect& source,
                           const PlatformRect& destination);
    // Forgets where the image was painted (a new layout paints it again).
    void ClearPaintedAreas();

    void OnImageProgress() override;
    void OnImageFailed(int status) override;

private:
    TopLevelDocument* document_;
    InlineImageRecord* record_;
    std::vector<PlatformRect> painted_;
    bool visible_ = false;
    int repainted_rows_ = 0;
    bool size_known_ = false;
};

}  // namespace velka
