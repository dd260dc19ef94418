#pragma once

// The window system's own records; only its implementation files include
// this header.

#include <string>

#include "platform/host/region.h"
#include "platform/host/window_system.h"

namespace host {

struct WindowSystem::ClassRecord {
    WindowClass window_class;
    std::u16string name;
};

struct WindowSystem::WindowRecord {
    WindowHandle handle = nullptr;
    ClassRecord* window_class = nullptr;
    WindowProcedure procedure = nullptr;
    std::u16string title;
    // A child window lies inside its parent, its rectangle in the parent's
    // client coordinates; another window may have an owner and lies on the
    // screen.
    WindowHandle parent = nullptr;
    WindowHandle owner = nullptr;
    unsigned style = 0;
    unsigned ex_style = 0;
    Rect rect;
    LParam user_data = 0;
    // A control's id in its dialog.
    int id = 0;
    bool visible = false;
    bool enabled = true;
    bool topmost = false;
    bool destroying = false;
    // Stacking among siblings: a higher value lies above.
    long long z = 0;
    // The area still to paint, in client coordinates.
    Region update;
};

struct WindowSystem::TimerRecord {
    WindowHandle window;
    unsigned id;
    std::uint32_t interval;
    std::uint32_t due;
};

inline Rect ClientRect(const WindowSystem::WindowRecord& record) {
    return {0, 0, record.rect.right - record.rect.left, record.rect.bottom - record.rect.top};
}

}  // namespace host
