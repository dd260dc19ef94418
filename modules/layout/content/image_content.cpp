#include "layout/content/image_content.h"

#include <algorithm>

#include "core/text/text_length.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "layout/walkers/box_walker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_style_reads.h"
#include "style/stack/layout_box_face.h"

namespace velka {

namespace {

constexpr char16_t kDefaultAltText[] = u"Image";
// Below this the alternative text is not used for a side the style sets.
constexpr int kSmallestTextSide = 11;
// The side an image without size or usable text gets.
constexpr int kFallbackSide = 20;
constexpr std::int32_t kAltBackground = 0xC8C8C8;

}  // namespace

const char16_t* ImageContent::AltText() const {
    MarkupElement* element = OwnerElement();
    const char16_t* alt = element ? element->GetAttrText(kAttrAlt, element->NamespaceIndex(), false, nullptr) : nullptr;
    return alt && *alt ? alt : kDefaultAltText;
}

int ImageContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    int horizontal = std::max<int>(props.border.left.width, 0) + std::max<int>(props.border.right.width, 0) +
                     props.padding_left + props.padding_right;
    int vertical = std::max<int>(props.border.top.width, 0) + std::max<int>(props.border.bottom.width, 0) +
                   props.padding_top + props.padding_bottom;
    // Percentages and auto are negative: only lengths set a side here.
    int width = props.width >= 0 ? props.width : -1;
    int height = props.height >= 0 ? props.height : -1;
    int image_width = 0;
    int image_height = 0;
    LayoutDocument* document = context ? context->document : nullptr;
    bool known = document && document->GetKnownImageSize(OwnerElement(), image_width, image_height) &&
                 image_width > 0 && image_height > 0;
    alt_shown_ = false;
    if (width < 0 || height < 0) {
        if (known) {
            if (width < 0 && height < 0) {
                width = image_width;
                height = image_height;
            } else if (width < 0) {
                width = image_width * height / image_height;
            } else {
                height = image_height * width / image_width;
            }
        } else {
            bool want_width = width < 0;
            bool want_height = height < 0;
            DrawingDevice* device = context ? context->device : nullptr;
            if ((want_width || width >= kSmallestTextSide) && (want_height || height >= kSmallestTextSide)) {
                alt_shown_ = true;
                if (want_width) {
                    const char16_t* text = AltText();
                    if (device) ApplySavedFontToDevice(props, device);
                    width = 2 + (device ? device->GetStringWidth(text, UniLength(text)) : 0);
                }
                if (want_height) height = props.parent_ascent + props.parent_descent + props.parent_internal_leading;
            } else {
                if (want_width) width = kFallbackSide;
                if (want_height) height = kFallbackSide;
            }
        }
    } else if (!known) {
        // Sized by its styles while no image is known: an ALT text stands
        // in the given box when both sides leave room for it.
        MarkupElement* element = OwnerElement();
        alt_shown_ = width >= kSmallestTextSide && height >= kSmallestTextSide && element &&
                     element->HasAttr(kAttrAlt, element->NamespaceIndex());
    }
    // An image is at least one pixel each way.
    width = std::max(width, 1);
    height = std::max(height, 1);
    inset_x_ = std::max<int>(props.border.left.width, 0) + props.padding_left;
    inset_y_ = std::max<int>(props.border.top.width, 0) + props.padding_top;
    inner_width_ = width;
    inner_height_ = height;
    color_ = props.color;
    font_number_ = props.font_number;
    int new_width = width + horizontal;
    int new_height = height + vertical;
    if (new_width == width_ && new_height == height_) return kSizeUnchanged;
    width_ = new_width;
    height_ = new_height;
    return kSizeChanged;
}

int ImageContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    (void)start, (void)restart;
    return level->FinishElement(context, true, true) ? kLayoutDone : kLayoutFailed;
}

int ImageContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    walker->VisitReplaced(level->properties, this);
    return walker->failed ? 0 : 1;
}

int ImageContent::Paint(LayoutContext* context) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device) return 0;
    if (!alt_shown_) {
        LayoutDocument* document = context->document;
        return document ? document->DrawElementImage(OwnerElement(), device, inset_x_, inset_y_, inner_width_,
                                                     inner_height_)
                        : 0;
    }
    const char16_t* text = AltText();
    if (font_number_ >= 0) device->SetFont(font_number_);
    device->SetColorValue(color_);
    device->SetBackgroundColor(kAltBackground);
    device->DrawFramedText(inset_x_, inset_y_, inner_width_, inner_height_, text, UniLength(text));
    return 0;
}

}  // namespace velka
