#pragma once

#include <cstdint>

namespace velka {

// What a frame runs (the kind field of a ScriptFrame).
enum class FrameKind : int32_t {
    kCode = 0,              // target: code object, run by the interpreter
    kToString = 1,          // target: stack index in the frame below
    kPrimitiveNumber = 2,   // the same, to a primitive with hint number
    kPrimitiveDefault = 3,  // ... without hint
    kPrimitiveString = 4,   // ... with hint string
    kCall = 5,              // target: function object; the frame below holds the arguments
    kConstruct = 6,
    kCallRestart = 7,
    kConstructRestart = 8,
    kHostStatus = 9,  // target: a host status to turn into an exception
};

// Results of running a frame: a non-negative resume word (the frame is not
// finished), or one of these.
inline constexpr int kFrameDoneNoValue = -1;
inline constexpr int kFrameDoneValue = -2;
inline constexpr int kFrameReturned = -3;
inline constexpr int kFrameThrew = -8;
inline constexpr int kFrameAborted = -10;

// True for the statuses a resumed step treats as a normal completion.
inline bool IsNormalCompletion(int status) {
    return status == kFrameDoneValue || status == kFrameReturned;
}

// The resume word of a frame that is executing (no code frame's resume word
// has this value: see interpreter/resume_word.h).
inline constexpr uint32_t kResumeExecuting = 0x3FFFFFF;

// More than this many frames at the start of a run ends the script.
inline constexpr int kFrameLimit = 10000;
inline constexpr int kFramesPerBlock = 100;
inline constexpr int kStepsPerSlice = 100;

}  // namespace velka
