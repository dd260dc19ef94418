#pragma once

namespace velka {

class ExecutionContext;
struct ScriptFrame;

// Executes, for the context's run loop, the instructions of the code frame
// *frame from its resume word until the frame finishes, hands control to a
// frame it pushed, asks for a conversion or runs out of budget; answers a
// frame result (a resume word to store, or -1, -3, -8, -10, or a status
// handed down to it). A script function it calls runs in the same
// interpreter, and a return ends the call and goes on in the caller's
// frame as the run loop would, also when the frame it started on returns
// from a script call; *frame is then the frame the answer belongs to. Every
// frame stays on the context's frame stack, so a run can stop and resume
// anywhere.
[[nodiscard]] int InterpretCode(ExecutionContext* context, ScriptFrame** frame);

}  // namespace velka
