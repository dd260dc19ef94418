#pragma once

#include <string>

#include "platform/host/host_types.h"

namespace host {

// The class of the task-bar window.
inline constexpr char16_t kTaskBarClass[] = u"HHTaskBar";

// The device's task bar: a band across the top of the screen, above the
// work area, showing the caption of the foreground window at its left and
// the time at its right. The window system repaints it when the foreground
// window or its caption changes; a timer keeps the time current.
//
// Creates and shows the bar of the current window system; null without a
// window system, when the device profile has no task bar, or when the bar
// exists already.
WindowHandle CreateTaskBar();
// The time the bar shows: the device configuration's fixed clock text when
// it has one, else the local time as hours and minutes ("9:05", "17:30").
std::u16string TaskBarClockText();

}  // namespace host
