#pragma once

#include "style/cascade/hint_entry.h"

namespace velka {

// What the callers of the cascade must do after an element's hints changed:
// repaint, lay the element out again (mark it dirty), rebuild its layout
// box.
enum StyleChange : int {
    kStyleChangeRepaint = 1,
    kStyleChangeRelayout = 2,
    kStyleChangeRebuild = 4,
};

// The change of one hint: old or fresh may be null for a hint that is gone
// or new.
int HintChangeMask(const HintEntry* old_hint, const HintEntry* fresh_hint);

// The change between an element's old hints and its new ones: each new hint
// against the old hint of its code, then the old hints whose code is gone.
int CompareHintArrays(const HintEntry* old_hints, int old_count, const HintEntry* fresh_hints, int fresh_count);

}  // namespace velka
