// Page breaks of paged layout: forced breaks that close the document's
// current page, the markers that keep them for a later pass, and the
// search for a place where a page may break among a container's entries.

#include "layout/boxes/content_holder_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line_layout_state.h"
#include "layout/lines/page_break_marker.h"
#include "render/device/drawing_device.h"
#include "style/cascade/cascaded_props.h"
#include "style/context/layout_context.h"
#include "style/context/layout_document.h"
#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kNoPageBottom = 2147483647;

int DeviceOriginY(const LayoutContext* context) {
    return context && context->device ? context->device->GetViewOffsetY() : 0;
}

// The current page's top relative to the device origin; without a page,
// the document's top.
int GetPageTop(LayoutContext* context) {
    int top = 0;
    int height = 0;
    LayoutDocument* document = context ? context->document : nullptr;
    if (!document || !document->GetCurrentPage(top, height)) return -DeviceOriginY(context);
    return top - DeviceOriginY(context);
}

// The current page's bottom relative to the device origin; without a page
// nothing ends it.
int GetPageBottom(LayoutContext* context) {
    int top = 0;
    int height = 0;
    LayoutDocument* document = context ? context->document : nullptr;
    if (!document || !document->GetCurrentPage(top, height)) return kNoPageBottom;
    long long bottom = static_cast<long long>(top) + height - DeviceOriginY(context);
    return bottom > kNoPageBottom ? kNoPageBottom : static_cast<int>(bottom);
}

bool IsForcedBreak(int keyword) {
    return keyword == kCssKeywordAlways || keyword == kCssKeywordLeft || keyword == kCssKeywordRight;
}

// The entry before this one that counts in the break search.
VerticalLayoutElement* SearchedBefore(ListLink* link) {
    for (; link; link = link->Prev())
        if (static_cast<VerticalLayoutElement*>(link)->TakesPart(1)) return static_cast<VerticalLayoutElement*>(link);
    return nullptr;
}

}  // namespace

int ContainerContent::InsertPageBreak(LayoutContext* context, int keyword) {
    if (!IsForcedBreak(keyword)) return 1;
    LayoutDocument* document = context ? context->document : nullptr;
    if (!state_ || !document) return 0;
    LineLayoutState& state = *state_;
    if (!document->OpenNextPage(state.current_y + DeviceOriginY(context))) return 0;
    auto* marker = new (std::nothrow) PageBreakMarker(state.current_y);
    if (!marker) return 0;
    AppendEntry(marker);
    state.current_y = GetPageTop(context);
    return 1;
}

int ContainerContent::ApplyPageMarkers(LayoutContext* context) {
    if (!state_) return 1;
    LineLayoutState& state = *state_;
    VerticalLayoutElement* current = state.current_entry;
    ListLink* link = current && current->Head() == &entries_ ? current->Next() : entries_.First();
    while (link && static_cast<VerticalLayoutElement*>(link)->IsKeptOnRelayout()) {
        auto* marker = static_cast<VerticalLayoutElement*>(link);
        link = link->Next();
        if (!context || context->PageMode() != kPageModeBreakPass) {
            delete marker;
            continue;
        }
        // The layout has reached the kept break: the page ends here and
        // what follows starts on the next page.
        if (marker->GetY() > state.current_y) break;
        LayoutDocument* document = context->document;
        if (document && document->MakePageCurrentAt(state.current_y) &&
            document->OpenNextPage(state.current_y + DeviceOriginY(context)))
            state.current_y = GetPageTop(context);
        state.current_entry = marker;
    }
    return 1;
}

int ContainerContent::FindBreak(LayoutContext* context, int strictness, int force, int top, int bottom) {
    if (strictness == 0 && !(width_word2_ & kBreakInsideBit)) return 2;
    VerticalLayoutElement* entry = SearchedBefore(entries_.Last());
    if (state_ && entry && entry->GetY() + entry->GetHeight() <= bottom) {
        // The whole content fits above the page's bottom, unless floats or
        // positioned content reach below its bottom edge.
        CascadedProps* props = Owner()->GetLayoutProperties();
        int edges = props ? props->border.bottom.width + props->padding_bottom - props->border.top.width -
                                props->padding_top
                          : 0;
        if (entry->GetY() + entry->GetHeight() + edges >= state_->bottom_floor) return 0;
    }
    VerticalLayoutElement* candidate = nullptr;
    bool may_break = true;
    for (; entry; entry = SearchedBefore(entry->Prev())) {
        int end = entry->GetY() + entry->GetHeight();
        if (end <= top) return 1;
        bool fits = end <= bottom;
        if (entry->IsLine()) {
            if (fits && candidate && may_break) return 0;
            may_break = strictness > 1 || entry->BreakAllowedBefore();
            if (!force && !may_break) return 1;
            candidate = entry;
            continue;
        }
        if (fits) {
            if (candidate && entry->BreakAllowedAfter()) return 0;
            int inside = entry->FindBreak(context, strictness, force, top, bottom);
            if (inside != 2) return inside;
        }
        may_break = true;
        candidate = entry->BreakAllowedBefore() ? entry : nullptr;
    }
    return strictness == 3 && candidate && may_break ? 0 : 2;
}

int ContainerContent::TryBreak(LayoutContext* context, int strictness, int force) {
    int answer = FindBreak(context, strictness, force, GetPageTop(context), GetPageBottom(context));
    LayoutBox* box = Owner();
    if (answer == 2 && force && box->IsContentHolder())
        answer = static_cast<ContentHolderBox*>(box)->FindBreakInContainer(context, strictness);
    return answer;
}

}  // namespace velka
