// Where windows are: rectangles, stacking, showing, texts and styles.

#include <algorithm>

#include "platform/host/task_bar.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_records.h"

namespace host {

// Walks from the window up through its parents, since a hidden or dying ancestor hides all that
// lies inside it. An owner is not asked. Like the other helpers here that take a record, it does
// not lock, so the caller must hold mutex_.
bool WindowSystem::IsShown(const WindowRecord& record) {
    for (const WindowRecord* current = &record; current; current = Find(current->parent))
        if (!current->visible || current->destroying) return false;
    return true;
}

// Each rectangle is relative to the parent, so the corners of all ancestors are added up. A child
// at (10, 20) in a parent at (5, 40) in a top-level window at (0, 26) lands at (15, 86).
Rect WindowSystem::ScreenRect(const WindowRecord& record) {
    Rect rect = record.rect;
    for (const WindowRecord* parent = Find(record.parent); parent; parent = Find(parent->parent))
        rect = OffsetRect(rect, parent->rect.left, parent->rect.top);
    return rect;
}

// Clips the window to the framebuffer and to each ancestor in turn. Siblings lying above it are
// not subtracted, nor is the visible flag looked at, so callers that care ask IsShown first.
Rect WindowSystem::VisibleScreenRect(const WindowRecord& record) {
    Rect visible = IntersectRects(ScreenRect(record), {0, 0, framebuffer_.Width(), framebuffer_.Height()});
    for (const WindowRecord* parent = Find(record.parent); parent; parent = Find(parent->parent))
        visible = IntersectRects(visible, ScreenRect(*parent));
    return visible;
}

// The search starts at the parent, so a window is not its own descendant; SetParent tests that
// case separately.
bool WindowSystem::IsDescendant(const WindowRecord& record, WindowHandle ancestor) {
    for (const WindowRecord* current = Find(record.parent); current; current = Find(current->parent))
        if (current->handle == ancestor) return true;
    return false;
}

// Lists the shown windows from the lowest to the highest, each parent ahead of its children.
// Retrieve paints in this order and WindowAtPoint reads it backwards. The pointers lead into
// windows_, so they hold only while the caller keeps mutex_.
std::vector<WindowSystem::WindowRecord*> WindowSystem::PaintOrder() {
    std::vector<WindowRecord*> order;
    auto beneath_first = [](const WindowRecord* a, const WindowRecord* b) {
        // The topmost flag outranks z: a topmost window with z 3 still sorts above an ordinary one
        // with z 9.
        if (a->topmost != b->topmost) return !a->topmost;
        return a->z < b->z;
    };
    std::vector<WindowRecord*> tops;
    for (auto& [value, record] : windows_)
        if (!record->parent && record->visible && !record->destroying) tops.push_back(record.get());
    std::sort(tops.begin(), tops.end(), beneath_first);
    // Depth first, each window before its children.
    std::vector<WindowRecord*> pending(tops.rbegin(), tops.rend());
    while (!pending.empty()) {
        WindowRecord* record = pending.back();
        pending.pop_back();
        order.push_back(record);
        std::vector<WindowRecord*> children;
        for (auto& [value, child] : windows_)
            if (child->parent == record->handle && child->visible && !child->destroying) children.push_back(child.get());
        std::sort(children.begin(), children.end(), beneath_first);
        // Pushed in reverse because the stack pops from its end: children with z 1 and 4 go in as
        // 4, 1, so 1 comes out next and its whole subtree is listed before 4.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return order;
}

// Returns the former parent, so null means either a refusal or a window that was top-level. The
// stored rectangle keeps its numbers and is from now on read in the new parent's coordinates.
WindowHandle WindowSystem::SetParent(WindowHandle window, WindowHandle parent) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    WindowRecord* new_parent = parent ? Find(parent) : nullptr;
    // A window may not go inside itself or its own descendant. Such a ring would keep the loops
    // that climb the parents from ending.
    if (!record || (parent && (!new_parent || parent == window || IsDescendant(*new_parent, window)))) return nullptr;
    WindowHandle previous = record->parent;
    // Must be taken before the parent changes, because the visible rectangle is worked out through
    // the parent chain.
    Region before;
    if (IsShown(*record)) before.Add(VisibleScreenRect(*record));
    record->parent = parent;
    // A window has a parent or an owner, not both, as in CreateWindow.
    if (parent) record->owner = nullptr;
    record->z = ++top_z_;
    ExposeScreenArea(before, window);
    if (IsShown(*record)) {
        AddUpdate(*record, Region(ClientRect(*record)));
        InvalidateAbove(*record, Region(VisibleScreenRect(*record)), true);
    }
    return previous;
}

// The strip between the task bar at the top and the menu bar at the bottom. With a 240 by 320
// screen and both bars 26 high it is {0, 26, 240, 294}.
Rect WindowSystem::GetWorkArea() const {
    return {0, config_.taskbar_height, config_.screen_width, config_.screen_height - config_.menu_bar_height};
}

// Hidden windows are found too. The class name is compared without a test for null, so callers
// must pass a real string.
WindowHandle WindowSystem::FindOwnedWindow(WindowHandle owner, const char16_t* class_name) {
    std::lock_guard lock(mutex_);
    for (auto& [value, record] : windows_)
        if (record->owner == owner && !record->destroying && record->window_class->name == class_name)
            return record->handle;
    return nullptr;
}

int WindowSystem::GetWindowId(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->id : 0;
}

void WindowSystem::SetWindowId(WindowHandle window, int id) {
    std::lock_guard lock(mutex_);
    if (WindowRecord* record = Find(window)) record->id = id;
}

WindowHandle WindowSystem::GetOwner(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->owner : nullptr;
}

// Highest child first, by z alone; the topmost flag plays no part, and hidden children are
// included. A null window gives an empty list instead of the top-level windows, whose parent is
// null as well.
std::vector<WindowHandle> WindowSystem::GetChildren(WindowHandle window) {
    std::lock_guard lock(mutex_);
    std::vector<WindowRecord*> children;
    for (auto& [value, record] : windows_)
        if (record->parent == window && window && !record->destroying) children.push_back(record.get());
    std::sort(children.begin(), children.end(), [](const WindowRecord* a, const WindowRecord* b) { return a->z > b->z; });
    std::vector<WindowHandle> handles;
    for (WindowRecord* child : children) handles.push_back(child->handle);
    return handles;
}

// Gives screen coordinates even for a child, unlike GetWindowRect. On failure rect is left as it
// was.
bool WindowSystem::GetScreenRect(WindowHandle window, Rect& rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    rect = ScreenRect(*record);
    return true;
}

bool WindowSystem::GetClientRect(WindowHandle window, Rect& rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    rect = ClientRect(*record);
    return true;
}

// The client area starts at the window's own corner, so only that corner is added. GetScreenRect
// does the locking.
bool WindowSystem::ClientToScreen(WindowHandle window, Point& point) {
    Rect screen;
    if (!GetScreenRect(window, screen)) return false;
    point = {point.x + screen.left, point.y + screen.top};
    return true;
}

bool WindowSystem::ScreenToClient(WindowHandle window, Point& point) {
    Rect screen;
    if (!GetScreenRect(window, screen)) return false;
    point = {point.x - screen.left, point.y - screen.top};
    return true;
}

// Changes the record under the lock and sends the messages after releasing it, as the window
// procedure may call back into the window system.
bool WindowSystem::SetWindowPos(WindowHandle window, WindowHandle insert_after, int x, int y, int width, int height,
                                unsigned flags) {
    bool show = false;
    bool hide = false;
    bool resized = false;
    Rect new_rect;
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record || record->destroying) return false;
        Region before;
        if (IsShown(*record)) before.Add(VisibleScreenRect(*record));
        Rect rect = record->rect;
        if (!(flags & kSwpNoMove)) rect = OffsetRect(rect, x - rect.left, y - rect.top);
        // The size is laid out from the corner already moved above; negative sizes become 0.
        if (!(flags & kSwpNoSize)) {
            rect.right = rect.left + std::max(width, 0);
            rect.bottom = rect.top + std::max(height, 0);
        }
        // Compared before the record's rectangle is overwritten just below.
        resized = rect.right - rect.left != record->rect.right - record->rect.left ||
                  rect.bottom - rect.top != record->rect.bottom - record->rect.top;
        bool moved = rect.left != record->rect.left || rect.top != record->rect.top;
        record->rect = rect;
        new_rect = rect;
        bool restacked = false;
        if (!(flags & kSwpNoZOrder)) {
            restacked = true;
            if (insert_after == kHwndTopmost) {
                record->topmost = true;
                record->z = ++top_z_;
            } else if (insert_after == kHwndNoTopmost) {
                // Only the flag goes; z stays, so the window falls back to its old place among the
                // ordinary ones.
                record->topmost = false;
            } else if (insert_after == kHwndBottom) {
                record->z = --bottom_z_;
            } else if (WindowRecord* above = insert_after ? Find(insert_after) : nullptr) {
                // Just beneath the sibling: the siblings beneath it move
                // one step further down to make room.
                for (auto& [value, other] : windows_)
                    if (other->parent == record->parent && other->z < above->z && other.get() != record) --other->z;
                // Takes the gap just made. Beneath a sibling with z 5, others at 4 and 2 move to 3
                // and 1, and this window gets 4.
                record->z = above->z - 1;
            } else {
                // Reached for a null handle and for one that no longer exists: both mean the top.
                record->z = ++top_z_;
            }
        }
        if ((flags & kSwpShowWindow) && !record->visible) show = true;
        if ((flags & kSwpHideWindow) && record->visible) hide = true;
        if (show) record->visible = true;
        if (hide) record->visible = false;
        // The area the window left is painted again by what lies beneath;
        // the window itself is painted anew where it now shows.
        if (moved || resized || restacked || show || hide) {
            ExposeScreenArea(before, window);
            if (IsShown(*record)) {
                AddUpdate(*record, Region(ClientRect(*record)));
                InvalidateAbove(*record, Region(VisibleScreenRect(*record)), true);
            }
        }
    }
    if (resized) {
        // Height in the upper 16 bits, width in the lower: 240 by 294 gives 0x012600F0.
        LParam size = ((new_rect.bottom - new_rect.top) & 0xFFFF) << 16 | ((new_rect.right - new_rect.left) & 0xFFFF);
        SendMessage(window, kWmSize, 0, size);
    }
    // Sent even when the position is unchanged, unless kSwpNoMove is set. Should an earlier
    // message have destroyed the window, SendMessage finds no record and returns 0.
    if (!(flags & kSwpNoMove)) SendMessage(window, kWmMove, 0, (new_rect.top & 0xFFFF) << 16 | (new_rect.left & 0xFFFF));
    SendMessage(window, kWmWindowPosChanged, 0, 0);
    return true;
}

// Returns the window's own flag from before the call, not success, and an unknown window also
// gives false. Ancestors are not considered, unlike in IsWindowVisible.
bool WindowSystem::ShowWindow(WindowHandle window, bool visible) {
    bool was_visible;
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return false;
        was_visible = record->visible;
    }
    if (visible != was_visible)
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     kSwpNoMove | kSwpNoSize | kSwpNoZOrder | kSwpNoActivate | (visible ? kSwpShowWindow : kSwpHideWindow));
    return was_visible;
}

bool WindowSystem::IsWindowVisible(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record && IsShown(*record);
}

unsigned WindowSystem::GetStyle(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->style : 0;
}

// Only stores the bits. CreateWindow turned kWsVisible and kWsChild into the visible flag and the
// parent, and those do not follow a later change here.
void WindowSystem::SetStyle(WindowHandle window, unsigned style) {
    std::lock_guard lock(mutex_);
    if (WindowRecord* record = Find(window)) record->style = style;
}

unsigned WindowSystem::GetExStyle(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->ex_style : 0;
}

std::u16string WindowSystem::GetWindowText(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record ? record->title : std::u16string();
}

// A null text empties the title. A child returns early, as its text is no caption.
bool WindowSystem::SetWindowText(WindowHandle window, const char16_t* text) {
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return false;
        record->title = text ? text : u"";
        if (record->parent) return true;
    }
    // A top-level window's caption may be the one the task bar shows.
    InvalidateTaskBar();
    return true;
}

// FindWindow takes mutex_, so callers release it first. Without a task bar nothing happens.
void WindowSystem::InvalidateTaskBar() {
    if (WindowHandle bar = FindWindow(kTaskBarClass, nullptr)) InvalidateRect(bar, nullptr);
}

// Returns whether the window was disabled before, so false stands both for one that was enabled
// and for an unknown handle.
bool WindowSystem::EnableWindow(WindowHandle window, bool enable) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    bool was_disabled = !record->enabled;
    record->enabled = enable;
    return was_disabled;
}

bool WindowSystem::IsWindowEnabled(WindowHandle window) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    return record && record->enabled;
}

}  // namespace host
