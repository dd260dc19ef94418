#pragma once

namespace velka {

struct CodeObject;
struct ScriptFrame;

// Executes the instructions of a code frame from its resume word until the
// frame finishes, hands control to a frame it pushed, asks for a
// conversion or runs out of budget; answers a frame result (a resume word
// to store, or -1, -3, -8, -10, or a status handed down to it). A script
// function it calls runs from the calling step, nested at most a fixed
// depth; every frame stays on the context's frame stack, so a run can stop
// and resume anywhere.
[[nodiscard]] int InterpretCode(CodeObject* code, ScriptFrame* frame);

}  // namespace velka
