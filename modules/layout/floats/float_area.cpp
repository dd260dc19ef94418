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

// One search of FindSpace for room at y (relative to the origin): the
// band's edges as the floats narrow it, the tops of the nearest floats on
// each side that end the room, and whether y moved down so that the search
// begins again.
struct FloatBand {
    int origin_y = 0;
    int y = 0;
    int needed_width = 0;
    int needed_height = 0;
    // Floats made by an ALIGN attribute push the band down too.
    bool pushing = false;
    int left = 0;
    int right = 0;
    int next_top = kNoLimit;
    int left_limit = kNoLimit;
    int right_limit = kNoLimit;
    // The bottom of the left float that covers y (y when none does).
    int covered_to = 0;
    bool again = false;

    void Begin(int band_left, int band_width) {
        again = false;
        next_top = kNoLimit;
        left = band_left;
        right = left + band_width;
        left_limit = kNoLimit;
        right_limit = kNoLimit;
        covered_to = y;
    }

    // The floats of one side, from the last placed upward until every
    // float above ends at or above y: each one beside the band narrows it
    // from its side, ends the room where it starts below, or moves y down
    // past it when the rest is too narrow.
    void Narrow(const ListHead& placed, bool right_side) {
        int& edge_of_band = right_side ? right : left;
        int& limit = right_side ? right_limit : left_limit;
        for (ListLink* link = placed.Last(); link && !again; link = link->Prev()) {
            if (static_cast<const FloatLink*>(link)->LowestBottom() - origin_y <= y) break;
            FloatBox* box = BoxOf(link);
            int top = box->FloatTop() - origin_y;
            int bottom = box->FloatBottom() - origin_y;
            int edge = box->InnerEdge();
            if (y >= bottom) continue;
            if (y < top && top < next_top) next_top = top;
            if (right_side ? right <= edge : left >= edge) continue;
            bool tight = (right_side ? edge - left : right - edge) < needed_width;
            bool pushes = pushing || !box->IsAttributeFloat();
            if (y + needed_height < top) {
                // It starts below the band.
                if (tight && top < limit) limit = top;
            } else if (y < top) {
                // It starts inside the band.
                if (top < limit) {
                    if (!pushes || tight) {
                        limit = top;
                        if (top - y < needed_height) y = next_top, again = true;
                    } else {
                        edge_of_band = edge;
                    }
                }
            } else {
                // It covers y.
                edge_of_band = edge;
                if (pushes && tight) {
                    // A right float moves y down to whichever ends first:
                    // itself or the left float that covers y.
                    int below = right_side && covered_to != y ? std::min(bottom, covered_to) : bottom;
                    if (below > y) y = below, again = true;
                }
                if (!right_side) covered_to = bottom;
            }
        }
    }
};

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
    FloatBand band;
    band.origin_y = OriginY(context);
    band.y = y;
    band.needed_width = needed_width;
    band.needed_height = needed_height;
    band.pushing = flag != 0;
    do {
        band.Begin(x + origin_x, width);
        band.Narrow(placed_left_, false);
        band.Narrow(placed_right_, true);
    } while (band.again);
    y = band.y;
    next_top = band.next_top;
    width = std::max(band.right - band.left, 0);
    x = band.left - origin_x;
    int limit = std::min(band.left_limit, band.right_limit);
    return limit == kNoLimit ? kNoLimit - y : limit - y;
}

}  // namespace velka
