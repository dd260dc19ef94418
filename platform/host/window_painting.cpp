// The paint cycle: update regions, painting in stacking order, scrolling.

#include <algorithm>
#include <cstring>

#include "platform/host/system_metrics.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_records.h"

namespace host {

// Expects client coordinates and cuts the area to the client rectangle before adding it. Takes no
// lock itself.
void WindowSystem::AddUpdate(WindowRecord& record, const Region& client_area) {
    Region area = client_area;
    area.IntersectWith(ClientRect(record));
    record.update.Add(area);
}

// Takes an area in screen coordinates and gives each window that shows part of it that part as an
// update, in the window's own coordinates. Windows under others get their part too, because
// overlap is not subtracted. What only skip and its descendants cover counts as uncovered.
void WindowSystem::ExposeScreenArea(const Region& area, WindowHandle skip) {
    if (area.IsEmpty()) return;
    Region uncovered = area;
    // Cut to the framebuffer, since the fill below writes straight into its rows.
    uncovered.IntersectWith(Rect{0, 0, framebuffer_.Width(), framebuffer_.Height()});
    for (WindowRecord* record : PaintOrder()) {
        if (record->handle == skip || (skip && IsDescendant(*record, skip))) continue;
        Rect screen = ScreenRect(*record);
        Region part = area;
        part.IntersectWith(VisibleScreenRect(*record));
        if (part.IsEmpty()) continue;
        uncovered.Subtract(part);
        part.Offset(-screen.left, -screen.top);
        AddUpdate(*record, part);
    }
    // Where no window is, the device shows its background.
    std::uint32_t background = GetSysColor(kColorBackground);
    // Swaps the red and blue bytes between system colour and framebuffer pixel: 0x123456 becomes
    // 0x563412.
    std::uint32_t pixel = (background & 0xFF) << 16 | (background & 0xFF00) | (background >> 16 & 0xFF);
    for (const Rect& rect : uncovered.Rects())
        for (int y = rect.top; y < rect.bottom; ++y) std::fill(framebuffer_.GetRow(y) + rect.left, framebuffer_.GetRow(y) + rect.right, pixel);
}

// Relies on PaintOrder running from the bottom up: what comes after the given window is drawn over
// it and has to be painted again where the screen area touches it.
void WindowSystem::InvalidateAbove(const WindowRecord& after, const Region& area, bool include_descendants) {
    bool passed = false;
    for (WindowRecord* record : PaintOrder()) {
        if (record == &after) {
            passed = true;
            continue;
        }
        if (!passed || (!include_descendants && IsDescendant(*record, after.handle))) continue;
        Region part = area;
        part.IntersectWith(VisibleScreenRect(*record));
        if (part.IsEmpty()) continue;
        Rect screen = ScreenRect(*record);
        part.Offset(-screen.left, -screen.top);
        AddUpdate(*record, part);
    }
}

bool WindowSystem::InvalidateRect(WindowHandle window, const Rect* rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    // Only records the area; no paint message is sent from here.
    AddUpdate(*record, Region(rect ? *rect : ClientRect(*record)));
    return true;
}

bool WindowSystem::InvalidateRegion(WindowHandle window, const Region& region) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    AddUpdate(*record, region);
    return true;
}

bool WindowSystem::ValidateRect(WindowHandle window, const Rect* rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    if (!record) return false;
    if (rect) record->update.Subtract(*rect);
    else record->update.Clear();
    return true;
}

bool WindowSystem::GetUpdateRect(WindowHandle window, Rect& rect) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    // The bounds can take in places that need no painting. An unknown window answers like one with
    // nothing pending.
    rect = record ? record->update.Bounds() : Rect{};
    return !rect.IsEmpty();
}

bool WindowSystem::BeginPaint(WindowHandle window, Region& update) {
    std::lock_guard lock(mutex_);
    WindowRecord* record = Find(window);
    update.Clear();
    if (!record) return false;
    update = record->update;
    // Cleared before the drawing starts, so an area invalidated while the window paints stays
    // pending for the next cycle.
    record->update.Clear();
    // A hidden window loses its pending area here and gets an empty region, but the call still
    // succeeds.
    if (!IsShown(*record)) {
        update.Clear();
        return true;
    }
    Rect screen = ScreenRect(*record);
    update.IntersectWith(OffsetRect(VisibleScreenRect(*record), -screen.left, -screen.top));
    Region painted = update;
    painted.Offset(screen.left, screen.top);
    // Windows above, children included, share these pixels and must draw again over what this
    // window is about to paint.
    InvalidateAbove(*record, painted, true);
    return true;
}

bool WindowSystem::RedrawWindow(WindowHandle window, const Rect* rect, unsigned flags) {
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return false;
        if (flags & kRdwInvalidate) {
            Region area(rect ? *rect : ClientRect(*record));
            AddUpdate(*record, area);
            if (flags & kRdwAllChildren) {
                Rect screen = ScreenRect(*record);
                area.Offset(screen.left, screen.top);
                for (auto& [value, other] : windows_) {
                    if (!IsDescendant(*other, window)) continue;
                    Rect other_screen = ScreenRect(*other);
                    // With the window at 10, 10 and a child at 30, 40, an area from 0, 0 starts at
                    // -20, -30 for the child; AddUpdate cuts off what lies outside.
                    Region part = area;
                    part.Offset(-other_screen.left, -other_screen.top);
                    AddUpdate(*other, part);
                }
            }
        }
    }
    // Runs after the lock is released, as UpdateWindow takes mutex_ itself. The paint message goes
    // to this window alone; marked descendants stay pending.
    if (flags & kRdwUpdateNow) UpdateWindow(window);
    return true;
}

bool WindowSystem::UpdateWindow(WindowHandle window) {
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return false;
        if (record->update.IsEmpty() || !IsShown(*record)) return true;
    }
    // Sent without the lock, because a handler that calls BeginPaint takes mutex_ again.
    SendMessage(window, kWmPaint, 0, 0);
    return true;
}

// The area is both source and limit: pixels shifted out of it are dropped. An area from 0 to 100
// with dx 30 writes 30 to 100 and reads 0 to 70.
void WindowSystem::MovePixels(const Rect& screen_area, int dx, int dy) {
    Rect target = IntersectRects(OffsetRect(screen_area, dx, dy), screen_area);
    if (target.IsEmpty()) return;
    int width = target.right - target.left;
    auto copy_row = [&](int y) {
        // With dy 0, source and target can overlap within one row, which memmove allows and memcpy
        // does not.
        std::memmove(framebuffer_.GetRow(y) + target.left, framebuffer_.GetRow(y - dy) + target.left - dx,
                     static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    };
    // Rows are copied in the order that never reads a row already written.
    if (dy > 0)
        for (int y = target.bottom - 1; y >= target.top; --y) copy_row(y);
    else
        for (int y = target.top; y < target.bottom; ++y) copy_row(y);
}

// Works in steps under one lock: pixels first, then the pending update, the uncovered part, the
// children, and last the windows above. False means an unknown window, an empty area or no
// movement.
bool WindowSystem::ScrollWindowEx(WindowHandle window, int dx, int dy, const Rect* rect, unsigned flags) {
    {
        std::lock_guard lock(mutex_);
        WindowRecord* record = Find(window);
        if (!record) return false;
        Rect screen = ScreenRect(*record);
        Rect client = ClientRect(*record);
        Rect area = rect ? IntersectRects(*rect, client) : client;
        if (area.IsEmpty() || (dx == 0 && dy == 0)) return false;

        // What can be seen of the area moves on the screen.
        Rect visible = IntersectRects(area, OffsetRect(VisibleScreenRect(*record), -screen.left, -screen.top));
        bool shown = IsShown(*record) && !visible.IsEmpty();
        if (shown) MovePixels(OffsetRect(visible, screen.left, screen.top), dx, dy);

        // The pending update region inside the area moves with its pixels.
        Region pending = record->update;
        pending.IntersectWith(area);
        record->update.Subtract(area);
        pending.Offset(dx, dy);
        // What the move carries out of the area needs no painting any more.
        pending.IntersectWith(area);
        record->update.Add(pending);

        if (flags & kSwInvalidate) {
            // Uncovered: the part of the area that no moved pixel reached,
            // and what came from where the window could not be seen.
            Region uncovered(area);
            // With an area 100 high in full view and dy -20, moved pixels cover 0 to 80 and the
            // strip from 80 to 100 is left.
            uncovered.Subtract(OffsetRect(visible, dx, dy));
            // Pixels that lay under windows above this one came along too.
            if (shown) {
                Region covered;
                bool passed = false;
                for (WindowRecord* other : PaintOrder()) {
                    if (other == record) passed = true;
                    else if (passed && !((flags & kSwScrollChildren) && IsDescendant(*other, window)))
                        covered.Add(VisibleScreenRect(*other));
                }
                covered.Offset(-screen.left, -screen.top);
                covered.IntersectWith(visible);
                // Marks where those foreign pixels landed, not where they came from.
                covered.Offset(dx, dy);
                uncovered.Add(covered);
            }
            AddUpdate(*record, uncovered);
        }
        Region target(OffsetRect(IntersectRects(OffsetRect(visible, dx, dy), area), screen.left, screen.top));
        if (flags & kSwScrollChildren) {
            // Children move with the pixels they showed; what of them did
            // not come along is painted anew.
            for (auto& [value, child] : windows_) {
                // Only direct children shift: a child's rect is relative to its parent, so deeper
                // descendants follow along.
                if (child->parent != window || child->destroying) continue;
                // With a rect given, a child that does not touch the area stays where it is.
                if (rect && IntersectRects(child->rect, area).IsEmpty()) continue;
                child->rect = OffsetRect(child->rect, dx, dy);
            }
            // A second pass, since screen positions are right only once the children have shifted.
            // If no pixels were moved, the whole visible part is painted.
            for (auto& [value, other] : windows_) {
                if (!IsDescendant(*other, window) || !IsShown(*other)) continue;
                Region fresh(VisibleScreenRect(*other));
                if (shown) fresh.Subtract(target);
                Rect other_screen = ScreenRect(*other);
                fresh.Offset(-other_screen.left, -other_screen.top);
                AddUpdate(*other, fresh);
            }
        }
        if (shown) {
            // Windows above that the moved pixels ran over show themselves
            // again.
            bool passed = false;
            for (WindowRecord* other : PaintOrder()) {
                if (other == record) {
                    passed = true;
                    continue;
                }
                // Descendants that scrolled along were dealt with in the loop above.
                if (!passed || ((flags & kSwScrollChildren) && IsDescendant(*other, window))) continue;
                Region part = target;
                part.IntersectWith(VisibleScreenRect(*other));
                if (part.IsEmpty()) continue;
                Rect other_screen = ScreenRect(*other);
                part.Offset(-other_screen.left, -other_screen.top);
                AddUpdate(*other, part);
            }
        }
    }
    return true;
}

}  // namespace host
