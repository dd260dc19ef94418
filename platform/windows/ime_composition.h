#pragma once

namespace velka {

// Whether an input-method composition runs in a view window; the view
// windows keep this flag for the whole module.
//
// Stand-in: view windows are not made yet, so no composition can run.
inline bool ImeCompositionActive() {
    return false;
}

}  // namespace velka
