#pragma once

namespace velka {

// Fires the platform timer whose system timer id is given (WM_TIMER of the
// hidden message window).
//
// Stand-in: platform timers are not made yet (the factory answers -1 for
// them), so no id belongs to one.
inline void FireTimerById(unsigned id) {
    (void)id;
}

}  // namespace velka
