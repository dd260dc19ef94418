#pragma once

#include <cstdint>
#include <string>

#include "layout/content/replaced_content.h"
#include "platform/graphics/platform_rect.h"

namespace velka {

struct CascadedProps;
struct ElementImage;

// The content of an IMG (and of an INPUT of type image): a replaced item
// sized by its decoded image, by its width or height style with the image's
// ratio kept, clamped by min- and max-width and -height. While the image's
// size is unknown, or images are off, it takes the size of its alternative
// text (ALT, else the language's text for an image, else "Image"), which it
// paints in a frame; the document lays it out again once the image's header
// gives the size. It paints the rows of the image decoded so far, scaled
// into the same part of its box, so a half-loaded image fills the top half.
class ImageContent : public ReplacedContent {
public:
    using ReplacedContent::ReplacedContent;

    bool IsImage() override { return true; }
    bool IsFrameHolder() override { return false; }
    // An image is at least 1 x 1.
    int MayBeZeroWide() override { return 0; }

    // kSizeChanged when the size (with borders and paddings) changed, else
    // kSizeUnchanged.
    int ComputeSize(CascadeEntry* level, LayoutContext* context) override;
    // The decoded part of the image, else the alternative text in a frame
    // when it stands for the image; nothing while the element is hidden:
    // 0, or a negative status.
    int Paint(LayoutContext* context, bool visible) override;
    // An image whose size has become known since the last layout lays its
    // element out again.
    void CheckAfterReflow(LayoutDocument* document) override;

    // Whether the alternative text stands for the image (or would, should
    // the image fail).
    bool ShowsAltText() const { return alt_shown_; }
    // Whether the size came from the image.
    bool SizedByImage() const { return from_object_; }

private:
    // The size of the alternative text for the sides wanted: true when the
    // text is used (both sides leave room for it), else a wanted side is 20
    // (false); an empty ALT text changes nothing (false).
    bool MeasureAltText(LayoutContext* context, const CascadedProps& props, bool want_width, bool want_height,
                        int& width, int& height);
    // The image-map scale factors of a USEMAP image laid out at a size other
    // than its natural one, in thousandths, where the element keeps them.
    void StoreMapScale(const CascadedProps& props, int layout_mode, const ElementImage& image, int width,
                       int height);

    // Where the content box lies inside the borders and paddings, and the
    // colour and face its text is drawn in.
    int inner_width_ = 0;
    int inner_height_ = 0;
    std::int32_t color_ = 0;
    int font_number_ = -1;
};

// The alternative text of an image element: ALT (which may be empty), else
// the language's text for an image, else "Image".
std::u16string ImageAltText(const MarkupElement* element);

// What of an image to draw into a box: its decoded rows, scaled into the
// same part of the box from the top.
struct ImageDrawing {
    PlatformRect source;
    PlatformRect destination;
};

// The drawing of an image of the size with the rows decoded into the box:
// false when nothing can be drawn yet.
bool PlanImageDrawing(int image_width, int image_height, int decoded_lines, const PlatformRect& box,
                      ImageDrawing& drawing);

}  // namespace velka
