#pragma once

#include <cstdint>

// Basic types of the host layer: the small operating-system layer on which the
// platform code runs. Window handles are opaque serial numbers that are never
// reused, so a stale handle is recognised as dead instead of reaching a new
// window.

namespace host {

struct WindowTag;
using WindowHandle = WindowTag*;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

using WindowProcedure = LResult (*)(WindowHandle window, unsigned message, WParam wparam, LParam lparam);

struct Point {
    int x = 0;
    int y = 0;
};

// Left, top, right, bottom; the right and bottom edges are outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct Message {
    WindowHandle window = nullptr;
    unsigned id = 0;
    WParam wparam = 0;
    LParam lparam = 0;
    std::uint32_t time = 0;
};

// What a window procedure finds behind lParam of WM_CREATE.
struct CreateInfo {
    void* create_data = nullptr;
    WindowHandle parent = nullptr;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    unsigned style = 0;
    unsigned ex_style = 0;
    const char16_t* title = nullptr;
    const char16_t* class_name = nullptr;
};

struct WindowClass {
    unsigned style = 0;
    WindowProcedure procedure = nullptr;
    const char16_t* name = nullptr;
    // Background brush of the class; kept as given, used when painting arrives.
    std::uintptr_t background = 0;
};

}  // namespace host
