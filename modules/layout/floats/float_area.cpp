#include "layout/floats/float_area.h"

#include <algorithm>

#include "doctree/element/markup_element.h"
#include "layout/boxes/float_box.h"
#include "render/device/drawing_device.h"
#include "style/context/layout_context.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kNoLimit = 0x7fffffff;

FloatBox* BoxOf(const ListLink* link) { return static_cast<const FloatLink*>(link)->Box(); }

int OriginX(const LayoutContext* context) {
    const DrawingDevice* device = context ? context->device : nullptr;
    return device ? device->GetViewOffsetX() : 0;
}

int OriginY(const LayoutContext* context) {
    const DrawingDevice* device = context ? context->device : nullptr;
    return device ? device->GetViewOffsetY() : 0;
}

// The lowest bottom of the list's floats, relative to the origin; 0 for
// none.
int LowestBottom(const ListHead& list, int origin_y) {
    int lowest = 0;
    bool any = false;
    for (ListLink* link = list.First(); link; link = link->Next()) {
        int bottom = BoxOf(link)->FloatBottom() - origin_y;
        if (!any || bottom > lowest) lowest = bottom;
        any = true;
    }
    return lowest;
}

}  // namespace

FloatArea::~FloatArea() {
    for (ListHead* list : {&placed_left_, &placed_right_, &pending_left_, &pending_right_})
        while (ListLink* link = list->First()) link->Unlink();
}

void FloatArea::Append(ListHead& list, FloatLink* link) {
    link->Unlink();
    auto* last = static_cast<FloatLink*>(list.Last());
    std::int32_t bottom = link->Box()->FloatBottom();
    link->SetLowestBottom(last ? std::max(last->LowestBottom(), bottom) : bottom);
    link->AppendTo(&list);
}

void FloatArea::AddLeftFloat(FloatBox* box) { Append(placed_left_, box->Link()); }
void FloatArea::AddRightFloat(FloatBox* box) { Append(placed_right_, box->Link()); }

void FloatArea::SuspendFloats() {
    pending_left_.TakeAll(&placed_left_);
    pending_right_.TakeAll(&placed_right_);
}

void FloatArea::MovePending(ListHead& placed, ListHead& pending, LayoutContext* context,
                            const MarkupElement* element) {
    while (ListLink* link = pending.First()) {
        FloatBox* box = BoxOf(link);
        MarkupElement* float_element = box->GetElement();
        if (!float_element || !element->IsAncestorOf(float_element)) break;
        Append(placed, box->Link());
        box->UpdateContainerExtent(context, 0, 0);
    }
}

void FloatArea::RestoreFloats(LayoutContext* context, const MarkupElement* element) {
    if (!element) return;
    MovePending(placed_left_, pending_left_, context, element);
    MovePending(placed_right_, pending_right_, context, element);
}

void FloatArea::Refresh(FloatBox* box) {
    FloatLink* link = box->Link();
    ListHead* list = link->Head();
    if (list != &placed_left_ && list != &placed_right_) return;
    for (ListLink* at = link; at; at = at->Next()) {
        auto* current = static_cast<FloatLink*>(at);
        auto* before = static_cast<FloatLink*>(at->Prev());
        std::int32_t bottom = current->Box()->FloatBottom();
        current->SetLowestBottom(before ? std::max(before->LowestBottom(), bottom) : bottom);
    }
}

int FloatArea::GetLastFloatTop(LayoutContext* context) const {
    int top = OriginY(context);
    bool any = false;
    for (const ListHead* list : {&placed_left_, &placed_right_}) {
        if (ListLink* last = list->Last()) {
            int float_top = BoxOf(last)->FloatTop();
            if (!any || float_top > top) top = float_top;
            any = true;
        }
    }
    return top - OriginY(context);
}

int FloatArea::GetClearance(LayoutContext* context, int clear) const {
    int origin_y = OriginY(context);
    int lowest = 0;
    if (clear == kCssKeywordLeft || clear == kCssKeywordBoth) lowest = std::max(lowest, LowestBottom(placed_left_, origin_y));
    if (clear == kCssKeywordRight || clear == kCssKeywordBoth)
        lowest = std::max(lowest, LowestBottom(placed_right_, origin_y));
    return lowest;
}

int FloatArea::FindSpace(LayoutContext* context, int& next_top, int& y, int& x, int& width, int flag,
                         int needed_width, int needed_height) const {
    const int origin_x = OriginX(context);
    const int origin_y = OriginY(context);
    int left = 0;
    int right = 0;
    // The tops (relative) of the nearest floats on each side that end the
    // room.
    int left_limit = kNoLimit;
    int right_limit = kNoLimit;
    for (bool again = true; again;) {
        again = false;
        next_top = kNoLimit;
        left = x + origin_x;
        right = left + width;
        left_limit = kNoLimit;
        right_limit = kNoLimit;
        int lowest = y;
        // Left floats, from the last placed upward, until every float
        // above ends at or above y.
        for (ListLink* link = placed_left_.Last(); link && !again; link = link->Prev()) {
            if (static_cast<const FloatLink*>(link)->LowestBottom() - origin_y <= y) break;
            FloatBox* box = BoxOf(link);
            int top = box->FloatTop() - origin_y;
            int bottom = box->FloatBottom() - origin_y;
            int edge = box->InnerEdge();
            if (y >= bottom) continue;
            if (y < top && top < next_top) next_top = top;
            if (left >= edge) continue;
            bool tight = right - edge < needed_width;
            bool pushes = flag || !box->IsAttributeFloat();
            if (y + needed_height < top) {
                // It starts below the band.
                if (tight && top < left_limit) left_limit = top;
            } else if (y < top) {
                // It starts inside the band.
                if (top < left_limit) {
                    if (!pushes || tight) {
                        left_limit = top;
                        if (top - y < needed_height) y = next_top, again = true;
                    } else {
                        left = edge;
                    }
                }
            } else {
                // It covers y.
                left = edge;
                lowest = bottom;
                if (pushes && right - edge < needed_width) y = bottom, again = true;
            }
        }
        // Right floats, the same way from the other side.
        for (ListLink* link = placed_right_.Last(); link && !again; link = link->Prev()) {
            if (static_cast<const FloatLink*>(link)->LowestBottom() - origin_y <= y) break;
            FloatBox* box = BoxOf(link);
            int top = box->FloatTop() - origin_y;
            int bottom = box->FloatBottom() - origin_y;
            int edge = box->InnerEdge();
            if (y >= bottom) continue;
            if (y < top && top < next_top) next_top = top;
            if (right <= edge) continue;
            bool tight = edge - left < needed_width;
            bool pushes = flag || !box->IsAttributeFloat();
            if (y + needed_height < top) {
                if (tight && top < right_limit) right_limit = top;
            } else if (y < top) {
                if (top < right_limit) {
                    if (!pushes || tight) {
                        right_limit = top;
                        if (top - y < needed_height) y = next_top, again = true;
                    } else {
                        right = edge;
                    }
                }
            } else {
                right = edge;
                if (pushes && tight) {
                    // Down to whichever ends first: this float or the left
                    // float that covers y.
                    int below = lowest == y ? bottom : std::min(bottom, lowest);
                    if (below > y) y = below, again = true;
                }
            }
        }
    }
    width = std::max(right - left, 0);
    x = left - origin_x;
    int limit = std::min(left_limit, right_limit);
    return limit == kNoLimit ? kNoLimit - y : limit - y;
}

}  // namespace velka
