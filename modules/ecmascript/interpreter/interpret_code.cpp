/*
 * Starts or resumes a code frame: its resume word gives the instruction index and a mode, whose
 * step acts before the instruction loop starts.
 */
#include "ecmascript/interpreter/interpret_code.h"

#include "ecmascript/interpreter/interpreter.h"

namespace velka {

int Interpreter::Run() {
    if (frame_->resume == kResumeExecuting) return frame_->status;
    // Copied first, because the executing mark overwrites the word.
    uint32_t resume = frame_->resume;
    frame_->resume = kResumeExecuting;
    current_ = ip_ = ResumeIndex(resume);
    if (ResumeMode mode = ResumeModeOf(resume); mode != ResumeMode::kRun) {
        StepAnswer answer = HandleResumeMode(mode);
        if (!answer.IsNext()) return answer.FrameResult();
    }
    // A status below kFrameReturned is handed back without entering Execute.
    if (frame_->status < kFrameReturned) return frame_->status;
    return Execute();
}

int InterpretCode(ExecutionContext* context, ScriptFrame** frame) {
    Interpreter interpreter(context, *frame);
    int result = interpreter.Run();
    *frame = interpreter.EntryFrame();
    return result;
}

}  // namespace velka
