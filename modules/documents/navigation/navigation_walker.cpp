/*
 * Collects the rectangles of a laid-out document that the keyboard highlight can stop at, in
 * reading order. The layout walk calls the enter and leave hooks; entering a box or block content
 * adds its rectangle to the candidate being collected, and leaving the box that started it stores
 * the result. Scroll areas form a stack during the walk, whose summed offsets shift what is
 * stored. Containers are noted by running index and become list positions only after the walk,
 * because insertions in the middle of the list move positions.
 */
#include "documents/navigation/navigation_walker.h"

#include <algorithm>
#include <climits>
#include <new>
#include <unordered_map>

#include "core/status.h"
#include "doctree/document/document_tree.h"
#include "doctree/element/attribute_entry.h"
#include "doctree/element/attribute_values.h"
#include "doctree/element/element_default_actions.h"
#include "doctree/element/element_event.h"
#include "doctree/element/markup_element.h"
#include "doctree/names/attr_keys.h"
#include "doctree/names/element_types.h"
#include "doctree/names/wml_names.h"
#include "doctree/namespaces/namespace_type.h"
#include "doctree/values/attr_keywords.h"
#include "documents/document/image_maps.h"
#include "documents/document/top_level_document.h"
#include "layout/boxes/layout_box.h"
#include "layout/content/scrollable_container.h"
#include "layout/walkers/run_walker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascade_entry.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

// A candidate that ends left of a new one and starts less than this much
// below it stays before it: the two share a row.
constexpr int kRowSlack = 30;
// The document event that follows a click.
constexpr int kEventClickFollowUp = 10;
// SHAPE values of an AREA and the scale of an image without one (per mille).
constexpr int kShapeRectangle = 1;
constexpr int kShapeCircle = 2;
constexpr int kShapePolygon = 3;
constexpr long kFullScale = 1000;

bool IsDisabled(const MarkupElement* element) { return element->HasAttr(kAttrDisabled, element->NamespaceIndex()); }

// An empty HREF counts as no link.
bool HasLinkUrl(const MarkupElement* anchor) {
    const char16_t* href = anchor->GetAnchorUrlName();
    return href && *href;
}

// These count as links even without a URL.
bool IsWmlLink(const MarkupElement* element) {
    return element->GetNamespaceType() == kNamespaceWml &&
           (element->Type() == kWmlDo || element->Type() == kWmlAnchor);
}

// The rectangle of an AREA's shape over an image at (x, y), its
// coordinates scaled by the image's scale factors: false for a shape that
// has too few coordinates or is unknown.
bool AreaRectangle(const MarkupElement* area, const MarkupElement* image, int x, int y, int out[4]) {
    const auto* coords =
        reinterpret_cast<const CoordinateList*>(area->GetAttr(kAttrCoords, kValueCoordinates, 0, area->NamespaceIndex()));
    if (!coords) return false;
    const long shape = area->GetAttr(kAttrShape, kValueNumber, kShapeRectangle, area->NamespaceIndex());
    const long scale_x = image->GetAttr(kAttrImageScaleX, kValueNumber, kFullScale, 0);
    const long scale_y = image->GetAttr(kAttrImageScaleY, kValueNumber, kFullScale, 0);
    // Multiplies before dividing, so that scales below 1000 keep their precision. With a scale of
    // 500 on both axes and the image at (200, 100), the coordinates 10, 20, 110, 70 give the
    // rectangle 205, 110, 255, 135.
    auto scaled = [coords](int i, long scale) { return static_cast<int>(coords->values[i] * scale / kFullScale); };
    switch (shape) {
        case kShapeRectangle:
            if (coords->count < 4) return false;
            out[0] = x + scaled(0, scale_x);
            out[1] = y + scaled(1, scale_y);
            out[2] = x + scaled(2, scale_x);
            out[3] = y + scaled(3, scale_y);
            return true;
        case kShapeCircle: {
            if (coords->count < 3) return false;
            // The smaller scale is used, so the circle stays a circle when the image is stretched
            // on one axis: a radius of 20 with scales 500 and 1000 becomes 10.
            const int radius = scaled(2, std::min(scale_x, scale_y));
            const int cx = x + scaled(0, scale_x);
            const int cy = y + scaled(1, scale_y);
            out[0] = cx - radius;
            out[1] = cy - radius;
            out[2] = cx + radius;
            out[3] = cy + radius;
            return true;
        }
        case kShapePolygon: {
            if (coords->count < 2) return false;
            out[0] = out[1] = INT_MAX;
            out[2] = out[3] = INT_MIN;
            // Takes the box around all points. An odd last coordinate has no partner and is
            // ignored: five values give two points.
            for (int i = 0; i + 1 < coords->count; i += 2) {
                const int px = x + scaled(i, scale_x);
                const int py = y + scaled(i + 1, scale_y);
                out[0] = std::min(out[0], px);
                out[1] = std::min(out[1], py);
                out[2] = std::max(out[2], px);
                out[3] = std::max(out[3], py);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

NavigationWalker::NavigationWalker(TopLevelDocument* document, bool visible_only)
    : ElementAreaWalker(document, document->GetDrawingDevice(), kClipEverything),
      document_(document),
      visible_only_(visible_only) {
    SetPass(0);
    // Without a device the view keeps its initial value. With one it holds edges, not a size: the
    // scroll position, and that position plus the visible width and height converted to document
    // lengths.
    if (DrawingDevice* device = document->GetDrawingDevice()) {
        const int x = device->GetScrollX();
        const int y = device->GetScrollY();
        view_ = {x, y, x + device->ToDocumentLength(device->GetWidthWithoutScrollbar()),
                 y + device->ToDocumentLength(device->GetHeightWithoutScrollbar())};
    }
}

// Gives 0 for a document without a root element, with no candidates collected. An allocation
// failure in the lists is caught here and reported as a status, so it does not leave this method
// as an exception.
int NavigationWalker::Run() {
    DocumentTree* tree = document_->GetDocumentTree();
    MarkupElement* root = tree ? tree->GetRootElement() : nullptr;
    if (!root) return 0;
    try {
        (void)RunWalker(root, this);
        // Stores a candidate whose starting box was not left by the end of the walk.
        Flush();
        ResolveContainers();
    } catch (const std::bad_alloc&) {
        failed = 1;
    }
    return failed ? kStatusOutOfMemory : 0;
}

// Finds the element that the highlight would stop at for a box of this element, and its kind. The
// order of the tests decides: an enclosing link wins over a form control inside it, and a control
// wins over a plain click handler.
MarkupElement* NavigationWalker::CandidateOf(MarkupElement* element, std::uint32_t& kind) const {
    kind = 0;
    if (!element || element->IsTextNode()) return nullptr;
    auto* actions = static_cast<DocumentActions*>(document_);
    const bool clickable = CallDocumentHook(element, actions, kEventClick, 0) != 0 ||
                           CallDocumentHook(element, actions, kEventClickFollowUp, 0) != 0;
    // The anchor is returned instead of the element, so text and images inside one link resolve to
    // the same candidate. An anchor without a URL, such as a mere jump target, falls through to
    // the later tests unless the element is clickable.
    if (MarkupElement* anchor = element->FindEnclosingAnchor()) {
        if (HasLinkUrl(anchor) || clickable || IsWmlLink(anchor)) {
            kind = LinkCandidate::kLink;
            return anchor;
        }
    }
    if (IsWmlLink(element)) {
        kind = LinkCandidate::kLink;
        return element;
    }
    const bool image_input = IsHtmlElementOf(element, kTagInput) && element->GetInputType() == kInputImage;
    if ((element->GetFormFieldObject() || IsHtmlElementOf(element, kTagButton) || image_input) && !IsDisabled(element)) {
        kind = LinkCandidate::kFormControl;
        return element;
    }
    // A click handler on BODY must not count: its box would start a candidate that takes in the
    // pieces of the whole page, and no link inside could start its own.
    if (clickable && !IsHtmlElementOf(element, kTagBody)) {
        kind = LinkCandidate::kClickHandler;
        return element;
    }
    return nullptr;
}

int NavigationWalker::EnterBox(CascadeEntry* parent, CascadeEntry*& level, LayoutBox* box, int& value) {
    // The base class goes first because it can set level, which is read below, and can refuse the
    // box.
    if (!ElementAreaWalker::EnterBox(parent, level, box, value)) return 0;
    int x = 0;
    int y = 0;
    GetScrollOrigin(x, y);
    Piece(box, level->properties, x, y, box->GetWidth(), box->GetHeight());
    return 1;
}

void NavigationWalker::LeaveBox(const CascadedProps& props, LayoutBox* box, int value) {
    // Only the box that started the candidate ends it; boxes nested in it just widen its
    // rectangle.
    if (box == owner_box_) Flush();
    ElementAreaWalker::LeaveBox(props, box, value);
}

int NavigationWalker::EnterBlockContent(CascadeEntry* level, LayoutBox* box, const Rect& rect, bool first,
                                        bool last) {
    const int entered = ElementAreaWalker::EnterBlockContent(level, box, rect, first, last);
    if (entered && level) {
        int x = 0;
        int y = 0;
        GetScrollOrigin(x, y);
        Piece(box, level->properties, x + rect.x, y + rect.y, rect.width, rect.height);
    }
    return entered;
}

// A link broken over two lines gives two rectangles. The second line starts collecting afresh, and
// AddCandidate sees the same element again and reuses its index.
void NavigationWalker::LeaveBlockContent(CascadeEntry* level, LayoutBox* box) {
    // A piece of an inline element ends with its line.
    if (box == owner_box_) Flush();
    ElementAreaWalker::LeaveBlockContent(level, box);
}

int NavigationWalker::EnterScrollArea(const CascadedProps& props, ScrollableContainer* container, int width,
                                      int height) {
    int index = LinkCandidate::kNoContainer;
    MarkupElement* element = container->OwnerElement();
    // Only an area whose content exceeds its viewport can be paged: content 500 high in a height
    // of 200 counts, content of exactly 200 does not.
    if (element && (container->ContentWidth() > width || container->ContentHeight() > height)) {
        int x = 0;
        int y = 0;
        GetScrollOrigin(x, y);
        x += UsedBorderWidth(props.border.left);
        y += UsedBorderWidth(props.border.top);
        const int before = running_index_;
        const bool outer_visible = visible_;
        // visible_ belongs to the piece being collected around this area, so it is borrowed for
        // the call and put back.
        visible_ = true;
        AddCandidate(element, x, y, x + width, y + height, LinkCandidate::kScrollable);
        visible_ = outer_visible;
        // The index grows only when a new element was stored. If AddCandidate turned the area
        // down, it stays on the stack without a candidate of its own.
        if (running_index_ != before) index = running_index_;
    }
    const Area area{index, container->GetScrollX(), container->GetScrollY()};
    // Pushed after the area's own candidate is stored, so that candidate is not shifted by the
    // area's own scrolling, and pushed even for an area that cannot scroll, so that each leave
    // finds its entry. With the area scrolled down by 300, a link drawn at y 100 is stored at 400.
    areas_.push_back(area);
    scroll_x_ += area.scroll_x;
    scroll_y_ += area.scroll_y;
    return 1;
}

void NavigationWalker::LeaveScrollArea() {
    if (areas_.empty()) return;
    scroll_x_ -= areas_.back().scroll_x;
    scroll_y_ -= areas_.back().scroll_y;
    areas_.pop_back();
}

void NavigationWalker::ResolveContainers() {
    std::unordered_map<int, int> positions;
    // Runs backwards so that the first rectangle of an element wins: for the indexes 1, 2, 2, 3
    // the index 2 maps to position 1.
    for (std::size_t i = candidates_.size(); i-- > 0;) positions[candidates_[i].index] = static_cast<int>(i);
    for (LinkCandidate& candidate : candidates_) {
        if (candidate.container == LinkCandidate::kNoContainer) continue;
        const auto found = positions.find(candidate.container);
        candidate.container = found != positions.end() ? found->second : LinkCandidate::kNoContainer;
    }
}

// Adds one rectangle to the candidate being collected, or starts one. Once one is started, later
// pieces extend it whatever element they belong to, until Flush; images with a map are the
// exception.
void NavigationWalker::Piece(LayoutBox* box, const CascadedProps& props, int x, int y, int width, int height) {
    MarkupElement* element = box->GetElement();
    if (!element) return;
    if (props.position == kCssKeywordFixed) has_fixed_ = true;
    if (UsesImageMap(element) && FindMapForImage(document_->GetDocumentTree()->GetRootElement(), element)) {
        // The areas of its map stand for the image.
        if (document_->ShowsImages()) CollectMapAreas(element, x, y, width, height);
        return;
    }
    if (!collecting_) {
        std::uint32_t kind = 0;
        MarkupElement* candidate = CandidateOf(element, kind);
        if (!candidate) return;
        collecting_ = candidate;
        owner_box_ = box;
        kind_ = kind;
        visible_ = true;
        // An inside-out rectangle, so that the first piece sets all four edges.
        left_ = top_ = INT_MAX;
        right_ = bottom_ = INT_MIN;
    }
    left_ = std::min(left_, x);
    top_ = std::min(top_, y);
    right_ = std::max(right_, x + width);
    bottom_ = std::max(bottom_, y + height);
    // One piece that is not visible marks the whole candidate as not visible.
    visible_ = visible_ && props.visibility == kCssKeywordVisible;
    if (IsHtmlElementOf(element, kTagImg)) kind_ |= LinkCandidate::kImage;
}

// The collecting state is cleared before storing, so a second call does nothing. A candidate whose
// pieces cover no area is dropped.
void NavigationWalker::Flush() {
    MarkupElement* element = collecting_;
    collecting_ = nullptr;
    owner_box_ = nullptr;
    if (element && left_ < right_ && top_ < bottom_) AddCandidate(element, left_, top_, right_, bottom_, kind_);
}

void NavigationWalker::CollectMapAreas(MarkupElement* image, int x, int y, int width, int height) {
    (void)width, (void)height;
    // Not checked for null: Piece calls this only after finding the map.
    MarkupElement* map = FindMapForImage(document_->GetDocumentTree()->GetRootElement(), image);
    struct Area {
        MarkupElement* element;
        int rect[4];
    };
    std::vector<Area> areas;
    for (MarkupElement* area = map->NextLinkInSubtree(true, map); area; area = area->NextLinkInSubtree(true, map)) {
        Area found{area, {}};
        if (IsHtmlElementOf(area, kTagArea) && AreaRectangle(area, image, x, y, found.rect)) areas.push_back(found);
    }
    // Left to right, so that areas side by side are listed in reading order.
    std::stable_sort(areas.begin(), areas.end(), [](const Area& a, const Area& b) { return a.rect[0] < b.rect[0]; });
    const bool outer_visible = visible_;
    visible_ = true;
    for (const Area& area : areas)
        AddCandidate(area.element, area.rect[0], area.rect[1], area.rect[2], area.rect[3], LinkCandidate::kLink);
    visible_ = outer_visible;
}

// Whether a new element merely repeats the entry at the end of the list, as nested elements with
// click handlers do: its centre lies in that entry and neither has a URL. With an entry of 0, 0,
// 100, 20, a new 10, 5, 50, 15 has its centre at (30, 10) and is refused.
bool NavigationWalker::RepeatsLast(const MarkupElement* element, int left, int top, int right, int bottom) const {
    if (candidates_.empty()) return false;
    const LinkCandidate& last = candidates_.back();
    const int cx = (left + right) / 2;
    const int cy = (top + bottom) / 2;
    if (last.element == element || cx < last.left || cx >= last.right || cy < last.top || cy >= last.bottom)
        return false;
    return !HasLinkUrl(element) && !HasLinkUrl(last.element);
}

void NavigationWalker::AddCandidate(MarkupElement* element, int left, int top, int right, int bottom,
                                    std::uint32_t kind) {
    if (left == right || top == bottom || kind == 0) return;
    // Compared before the scroll offsets are added, since the view is measured where things are
    // drawn. A rectangle that just touches the view is kept.
    if (visible_only_ && (right < view_.left || left > view_.right || bottom < view_.top || top > view_.bottom))
        return;
    // Kept where the areas around it would show it unscrolled.
    left += scroll_x_;
    right += scroll_x_;
    top += scroll_y_;
    bottom += scroll_y_;
    // A refused element neither uses up an index nor becomes last_element_, so its next rectangle
    // is tested again.
    if (element != last_element_ && RepeatsLast(element, left, top, right, bottom)) return;
    LinkCandidate candidate{element, left, top, right, bottom, visible_, kind, LinkCandidate::kNoContainer, 0};
    std::size_t at = 0;
    if (element == last_element_) {
        // After the element's last rectangle, with its index.
        candidate.index = running_index_;
        for (std::size_t i = candidates_.size(); i-- > 0;)
            if (candidates_[i].element == element) {
                at = i + 1;
                break;
            }
    } else {
        candidate.index = ++running_index_;
        // Reading order: after the last candidate that starts above the new
        // one, or on its top line further left, or that ends left of it
        // while starting less than a row lower.
        for (std::size_t i = candidates_.size(); i-- > 0;) {
            // For a new candidate with left 100 and top 50, one ending at 90 with top 70 stays
            // before it, since 20 is less than the slack; with top 80 it does not.
            const LinkCandidate& other = candidates_[i];
            if (other.top < top || (other.top == top && other.left < left) ||
                (other.right <= left && other.top - top < kRowSlack)) {
                at = i + 1;
                break;
            }
        }
    }
    // The innermost area around it that is not the element's own (a
    // scrolling element that is itself a candidate).
    for (auto area = areas_.rbegin(); area != areas_.rend() && candidate.container == LinkCandidate::kNoContainer;
         ++area)
        if (area->index != candidate.index) candidate.container = area->index;
    candidates_.insert(candidates_.begin() + static_cast<std::ptrdiff_t>(at), candidate);
    last_element_ = element;
}

}  // namespace velka
