#pragma once

#include <climits>

namespace velka {

// What running an instruction answers to the loop that runs the frame: go
// on with the next instruction, run the code frame a call just pushed, or
// leave the frame with a frame result (a resume word to store, or one of
// the kFrame* results).
class StepAnswer {
public:
    static constexpr StepAnswer Next() { return StepAnswer(kNext); }
    static constexpr StepAnswer EnterCallee() { return StepAnswer(kEnterCallee); }
    static constexpr StepAnswer Leave(int frame_result) { return StepAnswer(frame_result); }

    constexpr bool IsNext() const { return value_ == kNext; }
    constexpr bool IsEnterCallee() const { return value_ == kEnterCallee; }
    // The frame result of an answer that leaves the frame.
    constexpr int FrameResult() const { return value_; }

private:
    // Below every frame result.
    static constexpr int kNext = INT_MIN;
    static constexpr int kEnterCallee = INT_MIN + 1;

    explicit constexpr StepAnswer(int value) : value_(value) {}

    int value_;
};

}  // namespace velka
