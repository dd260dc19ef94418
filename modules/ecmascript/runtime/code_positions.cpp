/*
 * Answers questions about the running script's source from its frame stack, searched from the
 * innermost frame outwards.
 */
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/interpreter/resume_word.h"
#include "ecmascript/runtime/execution_context.h"

namespace velka {

int32_t ExecutionContext::CurrentLine(void** code_object) {
    for (int32_t number = frame_count - 1; number >= 0; --number) {
        ScriptFrame* frame = FrameAt(number);
        if (frame->kind != FrameKind::kCode) continue;
        auto* code = static_cast<CodeObject*>(frame->target);
        SourcePosition position = FindSourcePosition(code, ResumeIndex(frame->resume));
        // Code with no known position is passed over, so the line can be a caller's; code_object
        // is set only when a line is found.
        if (position.line != -1) {
            if (code_object) *code_object = code;
            return position.line;
        }
    }
    return -1;
}

bool ExecutionContext::HasDebugInfo() {
    for (int32_t number = frame_count - 1; number >= 0; --number) {
        ScriptFrame* frame = FrameAt(number);
        if (frame->kind == FrameKind::kCode) return static_cast<CodeObject*>(frame->target)->debug_info != nullptr;
    }
    // With no code frame to ask, the answer is true.
    return true;
}

}  // namespace velka
