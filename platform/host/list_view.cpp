/*
 * Implements a single-column list control as a window procedure over a state record kept in the
 * window's user data. Messages edit the rows, the scroll position or the item states, and most
 * edits invalidate the window so that a later paint draws the result. State changes from the
 * keyboard, a click or a message all pass through SetState and ChangeState, which ask the parent
 * window before and tell it after. Painting, hit testing and scrolling share RowHeight, so they
 * agree on where a row lies.
 */
#include "platform/host/list_view.h"

#include <algorithm>
#include <vector>

#include "platform/host/control_painting.h"
#include "platform/host/dialog_box.h"
#include "platform/host/image_list.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/window_messages.h"

namespace host {

namespace {

constexpr int kIconMargin = 2;
constexpr int kTextGap = 4;

// Allocated at kWmCreate and deleted at kWmDestroy. The image list is borrowed: it is not deleted
// here, so it must outlive its use by the control. Each row's index field equals its position in
// the vector, which inserting and sorting restore by renumbering; top is the position of the first
// row drawn.
struct ListViewState {
    std::vector<ListViewItem> rows;
    ImageList* images = nullptr;
    int column_width = 0;
    int top = 0;
};

ListViewState* StateOf(WindowHandle window) {
    return reinterpret_cast<ListViewState*>(GetWindowUserData(window));
}

// The taller of image and text line, plus 2 pixels: an image of 16 and a line of 13 give 18. Other
// methods divide by this value.
int RowHeight(const ListViewState& state) {
    DeviceContext measure;
    return std::max(state.images ? state.images->Height() : 0, LineHeight(measure)) + 2;
}

// Counts whole rows between the two one-pixel borders: a client height of 100 with rows of 18
// gives 98 / 18 = 5. The minimum of 1 keeps the scroll arithmetic valid in a window lower than a
// row.
int VisibleRows(WindowHandle window, const ListViewState& state) {
    Rect client;
    System().GetClientRect(window, client);
    return std::max(1, (client.bottom - 2) / RowHeight(state));
}

// Sends synchronously, so the owner's answer is at hand on return. The header is the first member
// of both notification structures, which lets the owner cast the pointer to the larger one.
// Without a parent the answer is 0, which callers take as consent or as default drawing.
LResult NotifyOwner(WindowHandle window, NmHdr& header, int code) {
    header.from = window;
    header.id = GetDlgCtrlId(window);
    header.code = code;
    WindowHandle parent = System().GetParent(window);
    return parent ? SendMessage(parent, kWmNotify, static_cast<WParam>(header.id), reinterpret_cast<LParam>(&header)) : 0;
}

// Gives the row the state bits of the mask; the owner may refuse. False
// when refused.
bool ChangeState(WindowHandle window, ListViewState& state, int row, unsigned bits, unsigned mask) {
    ListViewItem& item = state.rows[row];
    // Bits outside the mask keep their value: state 1 with bits 2 and mask 2 becomes 3.
    unsigned wanted = (item.state & ~mask) | (bits & mask);
    // A change that alters nothing counts as done and sends no notification.
    if (wanted == item.state) return true;
    NmListView change;
    change.item = row;
    change.old_state = item.state;
    change.new_state = wanted;
    change.param = item.param;
    // Any nonzero answer refuses the change. The row still holds its old state while the owner is
    // asked, and is written after consent.
    if (NotifyOwner(window, change.header, kLvnItemChanging)) return false;
    item.state = wanted;
    NotifyOwner(window, change.header, kLvnItemChanged);
    System().InvalidateRect(window, nullptr);
    return true;
}

// A negative row addresses the whole list.
void SetState(WindowHandle window, ListViewState& state, int row, unsigned bits, unsigned mask) {
    // One row at a time holds the selection and the focus.
    unsigned exclusive = mask & bits & (kLvisSelected | kLvisFocused);
    // The exclusive bits are those being set, so clearing a state leaves the other rows alone. The
    // other rows give up their bits first, so the owner hears of the old row's loss before the new
    // row's gain.
    if (exclusive && row >= 0)
        for (int other = 0; other < static_cast<int>(state.rows.size()); ++other)
            if (other != row) ChangeState(window, state, other, 0, exclusive);
    if (row >= 0) {
        ChangeState(window, state, row, bits, mask);
        return;
    }
    for (int each = 0; each < static_cast<int>(state.rows.size()); ++each) ChangeState(window, state, each, bits, mask);
}

void EnsureVisible(WindowHandle window, ListViewState& state, int row) {
    int visible = VisibleRows(window, state);
    if (row < state.top) state.top = row;
    // Scrolls just far enough to make the row the last whole one: row 7 with 5 visible sets top to
    // 3, showing 3 to 7.
    if (row >= state.top + visible) state.top = row - visible + 1;
    System().InvalidateRect(window, nullptr);
}

// Searches behind the given row, so -1 covers the list from its start, and passing the last result
// continues the search.
int SelectedRow(const ListViewState& state, int after) {
    for (int row = std::max(after + 1, 0); row < static_cast<int>(state.rows.size()); ++row)
        if (state.rows[row].state & kLvisSelected) return row;
    return -1;
}

void MoveSelection(WindowHandle window, ListViewState& state, int step) {
    if (state.rows.empty()) return;
    int current = SelectedRow(state, -1);
    // Without a selection either direction picks row 0. At the ends the clamp yields the current
    // row, and the test below then returns without notifying the owner.
    int row = std::clamp(current < 0 ? 0 : current + step, 0, static_cast<int>(state.rows.size()) - 1);
    if (row == current) return;
    SetState(window, state, row, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
    EnsureVisible(window, state, row);
}

// A widest text of 50 with images 16 wide gives 50 + 18 + 8 = 76. Texts are measured in the font
// of a fresh context, not in one the owner picks while drawing.
int AutosizeWidth(const ListViewState& state) {
    DeviceContext measure;
    int widest = 0;
    for (const ListViewItem& row : state.rows) widest = std::max(widest, TextWidth(measure, row.text));
    int image = state.images ? state.images->Width() + kIconMargin : 0;
    return widest + image + kTextGap * 2;
}

Rect RowBounds(WindowHandle window, const ListViewState& state, int row) {
    Rect client;
    System().GetClientRect(window, client);
    int height = RowHeight(state);
    // Relative to the first row shown, below the one-pixel border: with top 3 and height 18, row 5
    // spans 37 to 55. Rows scrolled off above get coordinates less than 1.
    int top = 1 + (row - state.top) * height;
    return {1, top, client.right - 1, top + height};
}

// Asks the owner once for the whole control; only if that answer has kCdrfNotifyItemDraw does it
// ask again before each row. A row's own answer then decides whether it is also told after the row
// is drawn.
void PaintRows(WindowHandle window, ListViewState& state, DeviceContext& context, const Rect& client) {
    bool focused = GetFocus() == window;
    context.FillRect(client, GetSysColor(kColorWindow));
    FrameRect(context, client, GetSysColor(focused ? kColorWindowFrame : kColorButtonShadow));
    NmCustomDraw draw;
    draw.context = &context;
    draw.stage = kCddsPrePaint;
    draw.bounds = client;
    bool per_item = (NotifyOwner(window, draw.header, kNmCustomDraw) & kCdrfNotifyItemDraw) != 0;
    // Set after the frame is drawn, so a last row that fits only in part cannot paint over the
    // border.
    context.IntersectClipRect({1, 1, client.right - 1, client.bottom - 1});
    for (int row = state.top; row < static_cast<int>(state.rows.size()); ++row) {
        Rect bounds = RowBounds(window, state, row);
        if (bounds.top >= client.bottom - 1) break;
        const ListViewItem& item = state.rows[row];
        // Taken before the owner's turn and put back at the end of the row, so a font the owner
        // selects for one row does not carry over to the next.
        FontFace* font = context.SelectFont(nullptr);
        LResult answer = kCdrfDoDefault;
        if (per_item) {
            draw.stage = kCddsItemPrePaint;
            draw.bounds = bounds;
            draw.item = row;
            draw.param = item.param;
            answer = NotifyOwner(window, draw.header, kNmCustomDraw);
        }
        bool selected = (item.state & kLvisSelected) != 0;
        if (selected) context.FillRect(bounds, GetSysColor(kColorHighlight));
        // Set after the owner's turn, so these colours replace a text colour it has set on the
        // context.
        context.SetTextColor(GetSysColor(selected ? kColorHighlightText : kColorWindowText));
        int x = bounds.left + kIconMargin;
        if (state.images) {
            state.images->Draw(context, item.image, x, bounds.top + (bounds.bottom - bounds.top - state.images->Height()) / 2);
            x += state.images->Width() + kTextGap;
        }
        // Measured after the owner's turn, so the text is centred by the height of the font it
        // chose.
        int text_top = bounds.top + (bounds.bottom - bounds.top - LineHeight(context)) / 2;
        context.TextOut(x, text_top, item.text.c_str(), static_cast<int>(item.text.size()));
        if (answer & kCdrfNotifyPostPaint) {
            draw.stage = kCddsItemPostPaint;
            NotifyOwner(window, draw.header, kNmCustomDraw);
        }
        context.SelectFont(font);
    }
}

// The stable sort keeps rows that compare equal in their former order. The callback sees the rows'
// param values and not their texts, and must order them consistently, as std::stable_sort
// requires. Selection and focus travel with their rows.
LResult Sort(ListViewState& state, WParam data, LParam compare_function) {
    auto compare = reinterpret_cast<ListViewCompare>(compare_function);
    if (!compare) return 0;
    std::stable_sort(state.rows.begin(), state.rows.end(), [&](const ListViewItem& a, const ListViewItem& b) {
        return compare(a.param, b.param, static_cast<LParam>(data)) < 0;
    });
    for (int row = 0; row < static_cast<int>(state.rows.size()); ++row) state.rows[row].index = row;
    return 1;
}

LResult ListViewProc(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
    ListViewState* state = StateOf(window);
    switch (message) {
        case kWmCreate:
            SetWindowUserData(window, reinterpret_cast<LParam>(new ListViewState()));
            return 0;
        case kWmDestroy:
            // Cleared before the delete, so a message arriving later finds no state and goes to
            // the default procedure.
            SetWindowUserData(window, 0);
            delete state;
            return 0;
        default:
            break;
    }
    // Covers messages that arrive before kWmCreate or after kWmDestroy; the code below relies on a
    // state being there.
    if (!state) return DefWindowProc(window, message, wparam, lparam);
    int count = static_cast<int>(state->rows.size());
    // The cast turns a wParam of -1 back into a negative row, which some messages use for the
    // whole list or for a search from the start.
    int row = static_cast<int>(wparam);
    switch (message) {
        case kLvmSetImageList: {
            ImageList* previous = state->images;
            state->images = reinterpret_cast<ImageList*>(lparam);
            return reinterpret_cast<LResult>(previous);
        }
        case kLvmGetItemCount:
            return count;
        case kLvmGetItem: {
            auto* item = reinterpret_cast<ListViewItem*>(lparam);
            if (!item || item->index < 0 || item->index >= count) return 0;
            *item = state->rows[item->index];
            return 1;
        }
        case kLvmInsertItem: {
            const auto* item = reinterpret_cast<const ListViewItem*>(lparam);
            if (!item) return -1;
            // An index out of range is moved to the nearest end: 99 in a list of 3 rows appends at
            // 3.
            int at = std::clamp(item->index, 0, count);
            state->rows.insert(state->rows.begin() + at, *item);
            // count is the size before the insertion, so the last row now stands at count and the
            // loop must include it.
            for (int each = at; each <= count; ++each) state->rows[each].index = each;
            System().InvalidateRect(window, nullptr);
            return at;
        }
        case kLvmDeleteAllItems:
            state->rows.clear();
            state->top = 0;
            System().InvalidateRect(window, nullptr);
            return 1;
        case kLvmGetNextItem:
            return (static_cast<unsigned>(lparam) & kLvniSelected) ? SelectedRow(*state, row) : (row + 1 < count ? row + 1 : -1);
        case kLvmGetItemRect:
            if (row < 0 || row >= count || !lparam) return 0;
            *reinterpret_cast<Rect*>(lparam) = RowBounds(window, *state, row);
            return 1;
        case kLvmEnsureVisible:
            if (row < 0 || row >= count) return 0;
            EnsureVisible(window, *state, row);
            return 1;
        case kLvmScroll: {
            // Whole rows, at least one for any movement.
            int pixels = static_cast<int>(lparam);
            int rows = pixels / RowHeight(*state);
            // The division rounds toward zero: with rows of 18, 40 pixels move 2 rows, while -5
            // gives 0 and is raised to one row up.
            if (rows == 0 && pixels != 0) rows = pixels > 0 ? 1 : -1;
            // The largest top still fills the page: 10 rows with 5 visible stop at 5. A list
            // shorter than the page stays at 0.
            state->top = std::clamp(state->top + rows, 0, std::max(0, count - VisibleRows(window, *state)));
            System().InvalidateRect(window, nullptr);
            return 1;
        }
        case kLvmInsertColumn:
            state->column_width = static_cast<int>(lparam);
            return 0;
        case kLvmSetColumnWidth:
            state->column_width = static_cast<int>(lparam) == kLvscwAutosize ? AutosizeWidth(*state) : static_cast<int>(lparam);
            return 1;
        case kLvmGetColumnWidth:
            return state->column_width;
        case kLvmGetTopIndex:
            return state->top;
        case kLvmSetItemState: {
            const auto* item = reinterpret_cast<const ListViewItem*>(lparam);
            // A negative row passes on purpose, since SetState applies it to the whole list.
            if (!item || row >= count) return 0;
            SetState(window, *state, row, item->state, item->state_mask);
            return 1;
        }
        case kLvmSortItems:
            return Sort(*state, wparam, lparam);
        case kWmKeyDown: {
            unsigned key = static_cast<unsigned>(wparam & 0xFFFF);
            if (key == kVkDown) MoveSelection(window, *state, 1);
            if (key == kVkUp) MoveSelection(window, *state, -1);
            return 0;
        }
        case kWmLButtonDown: {
            int y = static_cast<std::int16_t>(lparam >> 16 & 0xFFFF);
            // Inverts RowBounds, with the 1 standing for the top border: y 40 with rows of 18 and
            // top 3 hits row 3 + 39 / 18 = 5.
            int hit = state->top + (y - 1) / RowHeight(*state);
            if (hit >= 0 && hit < count) SetState(window, *state, hit, kLvisSelected | kLvisFocused, kLvisSelected | kLvisFocused);
            return 0;
        }
        case kWmPaint:
            PaintControl(window, [&](DeviceContext& context, const Rect& client) { PaintRows(window, *state, context, client); });
            return 0;
        case kWmSetFocus:
        case kWmKillFocus:
            // The frame colour depends on the focus, so gaining or losing it needs a repaint.
            System().InvalidateRect(window, nullptr);
            return 0;
        default:
            return DefWindowProc(window, message, wparam, lparam);
    }
}

}  // namespace

void RegisterListViewClass() {
    RegisterWindowClass({0, &ListViewProc, kListViewClass});
}

}  // namespace host
