/*
 * Sizes and paints an image as replaced content, with alternative text standing in while images
 * are off or the size or pixels are not there yet. ComputeSize picks the size from the style, the
 * image or the text and stores the inner sides, color and font that Paint later uses. Two flags
 * link the passes: from_object_ says the size no longer waits for the image, alt_shown_ that the
 * text stands in. When the image turns up after a layout that lacked its size, Paint or
 * CheckAfterReflow marks the element dirty so the next layout can use it.
 */
#include "layout/content/image_content.h"

#include <algorithm>

#include "core/language/language_string_ids.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/content/narrow_fit.h"
#include "render/device/drawing_device.h"
#include "render/device/font_runs.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/stack/element_layout_queries.h"
#include "style/stack/element_style_reads.h"
#include "url/pages/language_text.h"

namespace velka {

namespace {

constexpr char16_t kDefaultAltText[] = u"Image";
// Below this the alternative text is not used for a side the style sets.
constexpr int kSmallestTextSide = 11;
// The side an image without size or usable text gets.
constexpr int kFallbackSide = 20;
constexpr std::int32_t kAltBackground = 0xC8C8C8;
// Image-map scale factors count thousandths.
constexpr long long kUnscaled = 1000;

bool IsAuto(const CascadedProps& props, bool horizontal) {
    return horizontal ? props.width == CascadedProps::kAuto16 : props.height == CascadedProps::kAuto32;
}

// One side of an image scaled by the ratio of the other's used size to its
// natural one.
int Scale(int side, int used, int natural) {
    // Multiplies before dividing, in 64 bits, so no precision is lost early and large sides do not
    // overflow: side 300, used 200, natural 400 gives 150. The cap is applied before narrowing to
    // int.
    return natural > 0 ? static_cast<int>(std::min<long long>(static_cast<long long>(side) * used / natural,
                                                              ReplacedContent::kLargestSide))
                       : side;
}

int ClampHeight(int height, const CascadedProps& props) {
    // A negative maximum means no limit. The minimum is applied last and so wins a conflict:
    // height 300 with maximum 200 and minimum 250 ends at 250.
    if (props.max_height >= 0 && height > props.max_height) height = props.max_height;
    return std::max<int>(height, props.min_height);
}

}  // namespace

std::u16string ImageAltText(const MarkupElement* element) {
    // An alt that is present but empty is returned as it is, and MeasureAltText then reserves no
    // room; only a missing one falls back to the language's text and then to the built-in word.
    const char16_t* alt = element ? element->GetAttrText(kAttrAlt, element->NamespaceIndex(), false, nullptr) : nullptr;
    if (alt) return alt;
    std::u16string text = LanguageText(kLanguageStringImageAltText);
    return text.empty() ? kDefaultAltText : text;
}

// Maps the rows decoded so far to the matching top part of the box. With 25 of 100 rows and a box
// 40 high, the destination is 10 high. False when nothing can be drawn, also when the part rounds
// down to zero height.
bool PlanImageDrawing(int image_width, int image_height, int decoded_lines, const PlatformRect& box,
                      ImageDrawing& drawing) {
    if (image_width <= 0 || image_height <= 0 || decoded_lines <= 0 || box.width <= 0 || box.height <= 0)
        return false;
    const int rows = std::min(decoded_lines, image_height);
    drawing.source = {0, 0, image_width, rows};
    drawing.destination = {box.x, box.y, box.width,
                           static_cast<int>(static_cast<long long>(box.height) * rows / image_height)};
    return drawing.destination.height > 0;
}

// Writes only the sides asked for, and returns whether the text can be shown. Empty text leaves
// both sides as the caller had them.
bool ImageContent::MeasureAltText(LayoutContext* context, const CascadedProps& props, bool want_width,
                                  bool want_height, int& width, int& height) {
    const std::u16string text = ImageAltText(OwnerElement());
    if (text.empty()) return false;
    // A side being measured grows to fit the text, so only a side set by the style can be too
    // small. Width 10 with automatic height gives false and a height of 20.
    const bool room_across = want_width || props.width >= kSmallestTextSide;
    const bool room_down = want_height || (props.height != CascadedProps::kAuto32 && props.height >= kSmallestTextSide);
    if (!room_across || !room_down) {
        if (want_width) width = kFallbackSide;
        if (want_height) height = kFallbackSide;
        return false;
    }
    if (want_width) {
        DrawingDevice* device = context ? context->device : nullptr;
        // The font has to be on the device before the text is measured. Without a device the width
        // comes out as 2.
        if (device) ApplySavedFontToDevice(props, device);
        // Measured in the runs the frame draws, each in a face that shows it.
        width = 2 + (device ? GetStringWidthWithFallbackFonts(*device, text.data(), static_cast<int>(text.size())) : 0);
    }
    if (want_height) height = props.parent_ascent + props.parent_descent + props.parent_internal_leading;
    return true;
}

// Records how far the used size departs from the one the map's coordinates refer to. The owner
// element must not be null; ComputeSize checks that before calling.
void ImageContent::StoreMapScale(const CascadedProps& props, int layout_mode, const ElementImage& image, int width,
                                 int height) {
    MarkupElement* element = OwnerElement();
    const int space = element->NamespaceIndex();
    if (!element->HasAttr(kAttrUsemap, space)) return;
    int natural_width = width;
    int natural_height = height;
    // In mode 0 the used size counts as natural, so both factors are 1000. Otherwise the style's
    // sides count, and a missing one follows the image's ratio: width 200 on a 400 by 300 image
    // gives a natural height of 150.
    if (layout_mode != 0) {
        const bool given_width = props.width > 0;
        const bool given_height = props.height != CascadedProps::kAuto32 && props.height > 0;
        natural_width = given_width ? props.width
                                    : (given_height ? Scale(image.width, props.height, image.height) : image.width);
        natural_height = given_height ? props.height
                                      : (given_width ? Scale(image.height, props.width, image.width) : image.height);
    }
    auto factor = [](int used, int natural) {
        // Used 100 against natural 200 gives 500. A natural side of zero or less counts as
        // unscaled, which also avoids dividing by zero.
        return used == natural || natural <= 0 ? kUnscaled : used * kUnscaled / natural;
    };
    // Only a map that keeps its factors gets them.
    if (element->HasAttr(kAttrImageScaleX, space))
        (void)element->SetAttr(kAttrImageScaleX, kValueNumber, static_cast<std::intptr_t>(factor(width, natural_width)),
                               false, space, false);
    if (element->HasAttr(kAttrImageScaleY, space))
        (void)element->SetAttr(kAttrImageScaleY, kValueNumber,
                               static_cast<std::intptr_t>(factor(height, natural_height)), false, space, false);
}

int ImageContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    MarkupElement* element = OwnerElement();
    LayoutDocument* document = context ? context->document : nullptr;
    const int layout_mode = document ? document->GetLayoutMode() : 0;
    horizontal_extras_ = HorizontalExtras(props);
    vertical_extras_ = VerticalExtras(props);
    // Starts from the current size without its extras, so a side that nothing below sets keeps its
    // earlier value.
    int width = std::max(GetWidth() - horizontal_extras_, 0);
    int height = std::max(GetHeight() - vertical_extras_, 0);
    fixed_width_ = props.width == CascadedProps::kAuto16 || props.width >= 0;
    // Read before from_object_ is overwritten, so that the change from unknown to known size can
    // be noticed below.
    const bool was_from_image = from_object_;
    const bool shows = !document || document->ShowsImages();
    ElementImage image;
    bool sized_image = false;
    int extras = horizontal_extras_;
    if (!shows) {
        // Images off: the alternative text's size, the image not looked up.
        width = height = 0;
        preferred_width_ = 0;
        from_object_ = false;
        alt_shown_ = MeasureAltText(context, props, true, true, width, height);
    } else {
        // With both sides set by the style the size does not depend on the image, so it counts as
        // known without a lookup.
        if (!IsAuto(props, true) && !IsAuto(props, false)) {
            from_object_ = true;
        } else {
            from_object_ = false;
            if (document && element && document->GetElementImage(element, image) && image.width > 0 &&
                image.height > 0) {
                sized_image = true;
                width = image.width;
                height = image.height;
                width = ScaleForNarrowFit(document, layout_mode, width);
                height = ScaleForNarrowFit(document, layout_mode, height);
                from_object_ = true;
            } else if (!alt_shown_) {
                alt_shown_ = MeasureAltText(context, props, IsAuto(props, true), IsAuto(props, false), width, height);
            }
        }
        // The size became known: a line fitted to the text fits again, and
        // so do the objects before it in its run.
        if (layout_mode != 0 && !width_is_percent_ && from_object_ && !was_from_image && element) {
            ClearLineFitHint(element);
            if (level->container) level->container->DropLineFitRun();
        }

        preferred_width_ = ComputeReplacedSize(this, level, context, width, height, extras, from_object_);
        // With both sides set, text stands in only if the element has its own alt and both sides
        // reach 11; the default text is not used here.
        if (!alt_shown_ && !IsAuto(props, true) && !IsAuto(props, false) && width >= kSmallestTextSide &&
            height >= kSmallestTextSide)
            alt_shown_ = element && element->GetAttrText(kAttrAlt, element->NamespaceIndex(), false, nullptr);
        // The automatic side is derived again from the used other side and the image's unscaled
        // ratio, then clamped. If both are automatic, the height follows the width.
        if (sized_image) {
            if (IsAuto(props, false)) {
                height = ClampHeight(Scale(image.height, width, image.width), props);
            } else if (IsAuto(props, true)) {
                width = ClampWidth(Scale(image.width, height, image.height), props);
                preferred_width_ = width;
            }
        }
        // PlanImageDrawing refuses a box with an empty side, so each side is at least 1 here.
        width = std::max(width, 1);
        height = std::max(height, 1);
    }
    // A positioned owner places itself by the width; the image keeps its own.
    if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) {
        int offered = width;
        holder->ResolveWidth(level, offered, document);
    }
    if (shows && from_object_ && element) StoreMapScale(props, layout_mode, image, width, height);
    // Up to here the preferred width covers the content alone; with images off it was 0, so just
    // the extras remain.
    preferred_width_ += horizontal_extras_;
    StoreInsets(props);
    inner_width_ = width;
    inner_height_ = height;
    color_ = props.color;
    font_number_ = props.font_number;
    return StoreSize(std::min(width + extras, kLargestSide), std::min(height + vertical_extras_, kLargestSide));
}

int ImageContent::Paint(LayoutContext* context, bool visible) {
    DrawingDevice* device = context ? context->device : nullptr;
    if (!device || !visible) return 0;
    LayoutDocument* document = context->document;
    MarkupElement* element = OwnerElement();
    const PlatformRect box{inset_x_, inset_y_, inner_width_, inner_height_};
    ElementImage image;
    if (document && element && document->ShowsImages() && document->GetElementImage(element, image) &&
        image.width > 0 && image.height > 0) {
        // The area is registered with the document even before any row is
        // decoded: showing the image is what makes it decode.
        ImageDrawing drawing;
        const bool rows = PlanImageDrawing(image.width, image.height, image.decoded_lines, box, drawing);
        // Must run before alt_shown_ is cleared below, since it tests whether the text was
        // standing in.
        if (rows && alt_shown_ && !from_object_ && context->tree) {
            // The text stood in while the size was unknown: the image takes
            // its own size in the next layout.
            element->MarkDirty(context->tree, true, true);
        }
        if (rows) alt_shown_ = false;
        const int status = document->DrawElementImage(element, device, box, drawing.source, drawing.destination);
        // Goes on to the text only when no row could be drawn, the text is standing in and the
        // document reported no error.
        if (rows || !alt_shown_ || status < 0) return status;
    }
    if (!alt_shown_) return 0;
    const std::u16string text = ImageAltText(element);
    if (font_number_ >= 0) device->SetFont(font_number_);
    device->SetColorValue(color_);
    device->SetBackgroundColor(kAltBackground);
    device->DrawFramedText(inset_x_, inset_y_, inner_width_, inner_height_, text.data(), static_cast<int>(text.size()));
    return 0;
}

// Catches an image whose size became available after ComputeSize had to do without it; marking the
// element dirty asks for another layout. Once from_object_ is set there is nothing to catch up on.
void ImageContent::CheckAfterReflow(LayoutDocument* document) {
    MarkupElement* element = OwnerElement();
    ElementImage image;
    if (from_object_ || !document || !element || !document->GetElementImage(element, image)) return;
    if (image.width > 0 && image.height > 0 && document->GetDocumentTree())
        element->MarkDirty(document->GetDocumentTree(), true, true);
}

}  // namespace velka
