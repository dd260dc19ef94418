#pragma once

#include <cstdint>

#include "ecmascript/runtime/frame_codes.h"

namespace velka {

// The resume word of a code frame: the index of the instruction it goes on
// at, and what it does there.
enum class ResumeMode : uint32_t {
    // Runs the instruction (again).
    kRun = 0,
    // The frame the instruction pushed finished: a conversion of the value
    // on top (or of the value a put stores), a try or finally block, the
    // argument list of an apply.
    kFrameDone = 1,
    // The call or construction the instruction started ended: its value is
    // on top. EQ and NE: the conversion of the value below the top.
    kCallDone = 2,
    // The frame is the continuation of a call, holding its arguments.
    kCallArguments = 3,
};

inline constexpr uint32_t kResumeIndexMask = 0xFFFFFF;
inline constexpr int kResumeModeShift = 24;

inline constexpr uint32_t ResumeWord(uint32_t index, ResumeMode mode = ResumeMode::kRun) {
    return (index & kResumeIndexMask) | (static_cast<uint32_t>(mode) << kResumeModeShift);
}
inline constexpr uint32_t ResumeIndex(uint32_t word) {
    return word & kResumeIndexMask;
}
inline constexpr ResumeMode ResumeModeOf(uint32_t word) {
    return static_cast<ResumeMode>((word >> kResumeModeShift) & 3);
}

static_assert(ResumeWord(kResumeIndexMask, ResumeMode::kCallArguments) == kResumeExecuting,
              "an executing frame's word is no instruction's");

}  // namespace velka
