#pragma once

#include "platform/host/window_system.h"

namespace velka {

inline constexpr char16_t kProgressBarClass[] = u"Progress Bar Class";

// The window procedure of the progress bar of a user-interface window.
//
// Stand-in: the progress bar is drawn by the user-interface window, which is
// not built yet; until then its windows have the default behaviour.
inline host::LResult ProgressBarWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam,
                                           host::LParam lparam) {
    return host::DefWindowProc(window, message, wparam, lparam);
}

}  // namespace velka
