/*
 * Works out how far list markers reach beside and above the first line of an item's content, and
 * adjusts the line being built. MakeMarkerRoom reads the item from the container's state, gathers
 * the markers of the enclosing levels through GatherMarkerRoom, and writes the result to the
 * state's ascent, ink and run width.
 */
#include "layout/lists/list_marker_room.h"

#include <algorithm>

#include "layout/boxes/list_item_box.h"
#include "layout/content/container_content.h"
#include "layout/lines/line.h"
#include "layout/lines/line_layout_state.h"
#include "style/cascade/cascade_entry.h"

namespace velka {

namespace {

// The container around the one of the owner box, null at the top.
ContainerContent* EnclosingContainer(ContainerContent* container) {
    CascadeEntry* level = container->Owner() ? container->Owner()->GetLayoutLevel() : nullptr;
    // A level that names the container itself ends the climb, which would otherwise recurse
    // without end.
    return level && level->container != container ? level->container : nullptr;
}

// The list item whose marker the container places, null when it places
// none (or placed it already).
ListItemBox* PlacedItem(ContainerContent* container) {
    LineLayoutState* state = container->GetState();
    LayoutBox* item = state ? state->list_item : nullptr;
    return item && item == container->Owner() && item->IsListItem() ? static_cast<ListItemBox*>(item) : nullptr;
}

}  // namespace

// The recursion runs before this level adds anything, so block offsets count only inside a level
// that places a marker. An outer marker 55 wide, then a block at 10 with border 1 and padding 4,
// make x 70.
int GatherMarkerRoom(ContainerContent* container, int& x, int& height) {
    ContainerContent* outer = EnclosingContainer(container);
    int answer = outer ? GatherMarkerRoom(outer, x, height) : 0;
    LayoutBox* owner = container->Owner();
    if (answer && owner->IsBlockBox()) {
        x += static_cast<BlockBox*>(owner)->X();
        if (CascadedProps* props = owner->GetLayoutProperties()) x += props->border.left.width + props->padding_left;
    }
    ListItemBox* item = PlacedItem(container);
    if (!item) return answer;
    height = std::max<int>(height, item->MarkerHeight());
    if (item->MarkerWidth() > 0) x += item->MarkerWidth();
    return 1;
}

void MakeMarkerRoom(ContainerContent* container, int& start_x, int& available) {
    LineLayoutState* state = container->GetState();
    LayoutBox* box = state ? state->list_item : nullptr;
    if (!box || !box->IsListItem()) return;
    auto* item = static_cast<ListItemBox*>(box);
    int x = 0;
    int height = 0;
    if (ContainerContent* outer = EnclosingContainer(container)) GatherMarkerRoom(outer, x, height);
    int marker_height = std::max<int>(item->MarkerHeight(), height);
    CascadedProps* props = container->Owner()->GetLayoutProperties();
    bool normal = props && props->line_height == CascadedProps::kNormalLineHeight;
    if (normal && marker_height > state->pending_ascent) {
        state->pending_ascent = static_cast<std::int16_t>(marker_height);
        state->ink_above = std::max<std::int16_t>(state->ink_above, static_cast<std::int16_t>(marker_height));
    }
    int offset = item->MarkerWidth();
    // An inside marker of -15 moves the start right by 15, takes 15 from the available width and
    // adds 15 to the run. An outside one moves nothing: with offset 20 and x 70 the ink reaches 70
    // to the left.
    if (offset < 0) {
        start_x -= offset;
        available += offset;
        state->ink_left = offset - x;
        state->run_width = static_cast<std::int16_t>(state->run_width - offset);
    } else {
        state->ink_left = -std::max(offset, x);
    }
}

}  // namespace velka
