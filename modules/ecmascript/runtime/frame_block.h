#pragma once

#include <cstdint>

#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/script_frame.h"

namespace velka {

// A hundred frames of an execution context. Blocks past the first are made
// when a push finds the current one full and are kept for reuse until the
// context is deleted.
struct FrameBlock {
    int32_t top = -1;          // index of the top frame, -1 when empty
    int32_t first_number = 0;   // frame number of frames[0]
    ScriptFrame frames[kFramesPerBlock];
    FrameBlock* next = nullptr;
    FrameBlock* previous = nullptr;
};

}  // namespace velka
