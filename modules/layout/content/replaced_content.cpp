/*
 * Sizes replaced objects and places the inline frames among them. ComputeReplacedSize is the
 * shared rule: it works on content sizes without borders and paddings, resolves the styles,
 * clamps, and fits the object to its line on a small screen. ReplacedContent::ComputeSize feeds it
 * the frame defaults, adds the extras back and stores the outer size. Paint, and both forms of
 * GetMinMaxWidths, read the fields that computation left behind, so the size has to be computed
 * before they are of use.
 */
#include "layout/content/replaced_content.h"

#include <algorithm>
#include <cstdint>

#include "doctree/element/attribute_entry.h"
#include "doctree/element/markup_element.h"
#include "core/status.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "layout/boxes/content_holder_box.h"
#include "layout/boxes/inline_holder_fitting.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/walkers/box_walker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// The size of an inline frame whose styles give none.
constexpr int kFrameWidth = 300;
constexpr int kFrameHeight = 150;

// Takes 64 bits so that callers can multiply two sides before the cap applies.
int Side(long long value) { return static_cast<int>(std::min<long long>(value, ReplacedContent::kLargestSide)); }

// The line-fit hint of a replaced element on a small screen: the width of
// the other content on its line and its own width there.
struct LineFitHint {
    int others = 0;
    int own = 0;
};

bool GetLineFitHint(const MarkupElement* element, LineFitHint& hint) {
    if (!element || !element->HasAttr(kAttrLineFit, element->NamespaceIndex())) return false;
    // The low half holds the others' width, the high half the object's own: 0x00C80064 means
    // others 100 and own 200.
    auto packed = static_cast<std::uint32_t>(element->GetAttr(kAttrLineFit, kValueNumber, 0, element->NamespaceIndex()));
    hint.others = static_cast<int>(packed & 0xFFFF);
    hint.own = static_cast<int>(packed >> 16);
    return true;
}

// The used width of a replaced object fitted beside the other content of
// its line within max-width; the extras shrink with it for kinds that give
// them up.
int FitToLine(ReplacedContent* content, const CascadedProps& props, int layout_mode, const LineFitHint& hint,
              int& extras) {
    const int maximum = props.max_width;
    // The other content alone overflows the line, so nothing is left for this object; the caller
    // raises the 0 to 1 for kinds that may not be zero wide.
    if (hint.others > maximum) return 0;
    int least = 0;
    int most = 0;
    // For a percentage width this call leaves least at 0, and the floor becomes 0 too.
    content->GetMinMaxWidths(layout_mode, least, most);
    const bool shrinks = content->ShrinksExtrasToFit() != 0;
    const int kept_extras = shrinks ? FittedHorizontalExtras(props) : extras;
    const int floor = std::max(least - kept_extras, 0);
    const int preferred = content->GetPreferredWidth() - extras;
    int width = floor;
    if (preferred > floor && hint.own > 0)
        width = std::max(floor + (maximum - hint.others) * (preferred - floor) / hint.own, 0);
    if (width < 1 && !content->MayBeZeroWide()) width = 1;
    if (content->AddsPaddingWhenFitted()) width += props.padding_left + props.padding_right;
    if (shrinks && hint.own > 0) {
        const SizeRangeScale scale{maximum - hint.others, hint.own};
        // Each line adds the scaled value less the full one, so extras drops by what that padding
        // or border gives up, at the same ratio as the width.
        extras += ScalePadding(props.padding_left, scale) - props.padding_left;
        extras += ScalePadding(props.padding_right, scale) - props.padding_right;
        extras += ScaleBorder(std::max<int>(props.border.left.width, 0), scale) - props.border.left.width;
        extras += ScaleBorder(std::max<int>(props.border.right.width, 0), scale) - props.border.right.width;
    }
    return width;
}

// The height style resolved: a length, a percentage of the container's
// height (0 when the container has none), or -1 for auto.
int ResolveHeightStyle(ReplacedContent* content, CascadeEntry* level, LayoutContext* context) {
    int height = level->properties.height;
    if (auto* holder = dynamic_cast<ContentHolderBox*>(content->Owner())) holder->ResolveHeight(level, height, context);
    // The auto marker is tested before the sign, because other negative values are percentages:
    // -50 stands for 50%.
    if (height == CascadedProps::kAuto32) return -1;
    if (height >= 0) return height;
    const int resolved = ResolvePercentageHeight(level->container, -height, context);
    return resolved == CascadedProps::kAuto32 ? 0 : std::max(resolved, 0);
}

// The width a percentage width counts from: the room of the container the
// object stands in, the containing block for a positioned one (or without
// a container).
int PercentageBase(ReplacedContent* content, CascadeEntry* level, LayoutContext* context) {
    LayoutBox* owner = content->Owner();
    const LineLayoutState* state = level->container ? level->container->GetState() : nullptr;
    if (state && !(owner && owner->IsOutOfFlow())) return state->available_width;
    return ContainingWidth(level->properties, context);
}

}  // namespace

bool IsInlineFrameElement(const MarkupElement* element) {
    return element && (element->IsHtmlType(kTagIframe) || element->IsHtmlType(kTagObject));
}

// A negative border width counts as 0, so it cannot take away from the paddings.
int HorizontalExtras(const CascadedProps& props) {
    return std::max<int>(props.border.left.width, 0) + std::max<int>(props.border.right.width, 0) +
           props.padding_left + props.padding_right;
}

int VerticalExtras(const CascadedProps& props) {
    return std::max<int>(props.border.top.width, 0) + std::max<int>(props.border.bottom.width, 0) +
           props.padding_top + props.padding_bottom;
}

int ComputeReplacedSize(ReplacedContent* content, CascadeEntry* level, LayoutContext* context, int& width,
                        int& height, int& extras, bool keep_ratio) {
    const CascadedProps& props = level->properties;
    const int resolved_height = ResolveHeightStyle(content, level, context);
    // An auto height (-1) keeps the height the caller passed in.
    if (resolved_height >= 0) height = resolved_height;
    // Both marks are set before the line fit below, which reads the percentage mark through
    // GetMinMaxWidths and GetPreferredWidth.
    content->width_is_percent_ = false;
    content->height_is_percent_ = props.height != CascadedProps::kAuto32 && props.height < 0;

    int original = width;
    if (props.width != CascadedProps::kAuto16) {
        if (props.width >= 0) {
            original = props.width;
        } else {
            // A percentage covers the outer width, so the extras come off: 50% of 400 with extras
            // of 20 leaves 180.
            original = PercentageBase(content, level, context) * -props.width / 100 - extras;
            content->width_is_percent_ = true;
        }
    }
    width = ClampWidth(original, props);

    LayoutDocument* document = context ? context->document : nullptr;
    const int layout_mode = document ? document->GetLayoutMode() : 0;
    content->fit_maximum_ = props.max_width;
    LineFitHint hint;
    // The fit applies only when the line is too full: others 100 and own 200 against a max-width
    // of 200 qualifies, against 300 it does not.
    if (layout_mode != 0 && content->IsReplacedKind() && GetLineFitHint(content->OwnerElement(), hint) &&
        props.max_width >= 0 && props.max_width < hint.others + hint.own)
        width = FitToLine(content, props, layout_mode, hint, extras);

    // The height follows the change from the width before clamping: 300 x 150 narrowed to 200
    // becomes 100 high. A zero original width would divide by zero, so the height takes the
    // largest side and is left to the clamps below.
    if (keep_ratio && width != original)
        height = original == 0 ? ReplacedContent::kLargestSide
                               : Side(static_cast<long long>(height) * width / original);
    const int unclamped_height = height;
    if (height < props.min_height) height = props.min_height;
    if (props.max_height >= 0 && height > props.max_height) height = std::max<int>(props.max_height, props.min_height);
    // The same in the other direction: 200 x 100 held to a max-height of 50 becomes 100 wide.
    if (keep_ratio && height != unclamped_height)
        width = unclamped_height == 0 ? ReplacedContent::kLargestSide
                                      : Side(static_cast<long long>(width) * height / unclamped_height);
    // Runs last, since scaling and clamping can round a side down to 0.
    if (!content->MayBeZeroWide()) {
        width = std::max(width, 1);
        height = std::max(height, 1);
        if (original < 1) return 1;
    }
    return original;
}

int ReplacedContent::GetMinMaxWidths(int layout_mode, int& minimum, int& maximum) {
    // The outputs are left untouched here, so callers must check the answer or set them
    // beforehand.
    if (width_is_percent_) return 0;
    maximum = width_;
    minimum = layout_mode != 0 ? horizontal_extras_ : width_;
    return 1;
}

int ReplacedContent::GetMinMaxWidths(int& minimum, int& maximum) {
    if (!width_is_percent_ || !IsFrameHolder()) return 0;
    minimum = 0;
    maximum = horizontal_extras_ + kFrameWidth;
    return 1;
}

int ReplacedContent::StoreSize(int width, int height) {
    // Callers learn from this answer whether the outer size moved, so equal values must not count
    // as a change.
    if (width == width_ && height == height_) return kSizeUnchanged;
    width_ = width;
    height_ = height;
    return kSizeChanged;
}

void ReplacedContent::StoreInsets(const CascadedProps& props) {
    inset_x_ = std::max<int>(props.border.left.width, 0) + props.padding_left;
    inset_y_ = std::max<int>(props.border.top.width, 0) + props.padding_top;
}

int ReplacedContent::ComputeSize(CascadeEntry* level, LayoutContext* context) {
    const CascadedProps& props = level->properties;
    horizontal_extras_ = HorizontalExtras(props);
    vertical_extras_ = VerticalExtras(props);
    fixed_width_ = props.width >= 0;
    StoreInsets(props);
    // The frame's own size is the default one.
    int width = props.width == CascadedProps::kAuto16 ? kFrameWidth : std::max(width_ - horizontal_extras_, 0);
    // The previous content size is only a starting value here; a length or percentage height
    // replaces it in ComputeReplacedSize.
    int height = props.height == CascadedProps::kAuto32 ? kFrameHeight : std::max(height_ - vertical_extras_, 0);
    int extras = horizontal_extras_;
    // The answer is the width before clamping, so the preferred width does not reflect max-width
    // or the line fit.
    preferred_width_ = ComputeReplacedSize(this, level, context, width, height, extras, false) + horizontal_extras_;
    // A percentage that resolved to 0 falls back to its part of the default height: 50% gives 75.
    if (height_is_percent_ && height == 0) height = kFrameHeight * -props.height / 100;
    // A positioned owner places itself by the width; the frame keeps its own.
    if (auto* holder = dynamic_cast<ContentHolderBox*>(Owner())) {
        int offered = width;
        holder->ResolveWidth(level, offered, context ? context->document : nullptr);
    }
    // The document's frame for the element takes the size.
    MarkupElement* element = OwnerElement();
    LayoutDocument* document = context ? context->document : nullptr;
    if (document && IsInlineFrameElement(element)) {
        DrawingDevice* device = document->GetDrawingDevice();
        const int screen_width = device ? device->ToScreenLength(width) : width;
        const int screen_height = device ? device->ToScreenLength(height) : height;
        // Only running out of memory stops the computation, and it does so before StoreSize, so
        // the old outer size remains.
        if (document->SizeInlineFrame(element, screen_width, screen_height) == kStatusOutOfMemory) return -2;
        document->ShowInlineFrame(element, props.visibility == kCssKeywordVisible);
    }
    // Adds extras rather than horizontal_extras_, because the line fit may have shrunk it.
    return StoreSize(Side(static_cast<long long>(width) + extras), Side(static_cast<long long>(height) + vertical_extras_));
}

int ReplacedContent::Paint(LayoutContext* context, bool visible) {
    MarkupElement* element = OwnerElement();
    LayoutDocument* document = context ? context->document : nullptr;
    if (!document || !element || !context->device || !IsInlineFrameElement(element)) return 0;
    // The content box is the stored outer size less the extras, kept from going negative when the
    // box is smaller than its borders and paddings.
    document->PlaceInlineFrame(element, context->device,
                               {inset_x_, inset_y_, std::max(width_ - horizontal_extras_, 0),
                                std::max(height_ - vertical_extras_, 0)});
    document->ShowInlineFrame(element, visible);
    return 0;
}

int ReplacedContent::Layout(CascadeEntry* level, LayoutContext* context, MarkupElement* start, int restart) {
    // The OPTION and OPTGROUP children of a SELECT get their boxes, which
    // enter them into its list.
    if (GetSelectContent()) {
        int status = level->LayoutChildren(context, start, restart);
        // An unfinished or failed child layout is passed on before FinishElement, so the element's
        // level stays open.
        if (status != kLayoutDone) return status;
    }
    return level->FinishElement(context, true, true) ? kLayoutDone : kLayoutFailed;
}

void ReplacedContent::UpdateBoxSize(LayoutContext* context) {
    if (LayoutBox* owner = Owner()) owner->UpdateContainerExtent(context, 0, 0);
}

int ReplacedContent::Traverse(BoxWalker* walker, CascadeEntry* level) {
    walker->VisitReplaced(level->properties, this);
    // Answers 0 once the walker has failed, so that the caller can tell.
    return walker->failed ? 0 : 1;
}

}  // namespace velka
