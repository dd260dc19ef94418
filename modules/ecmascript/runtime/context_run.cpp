/*
 * Runs a context's script in slices of limited steps until it finishes, fails, suspends, yields or
 * uses up the caller's budget. The outcome of each slice, a frame result or a thrown status, is
 * mapped to a RunStatus. When the caller wants a string, another result is converted by a small
 * program that replaces the finished frames and runs in the next slice. A context left pending or
 * suspended is counted among the engine's live contexts until it is run again.
 */
#include "ecmascript/runtime/context_run.h"

#include <algorithm>
#include <bit>
#include <new>

#include "core/status.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/host_status.h"

namespace velka {

namespace {

// Keeps collections out while a slice runs, and makes the context current.
class SliceScope {
public:
    explicit SliceScope(ExecutionContext* context) : context_(context) {
        GcInhibit();
        context->running = 1;
    }
    ~SliceScope() {
        context_->running = 0;
        GcAllow();
    }
    SliceScope(const SliceScope&) = delete;
    SliceScope& operator=(const SliceScope&) = delete;

private:
    ExecutionContext* context_;
};

// Runs one slice; statuses thrown by host accesses become exception frames
// and the slice runs again. Answers the frame result of Run, or a thrown
// status that ends the run (as a value above 0 cannot be confused: it is
// returned through thrownStatus).
int RunSlice(ExecutionContext* context, int32_t steps, int* thrown_status) {
    for (;;) {
        try {
            // Declared inside the try block, so running is cleared and GcAllow called before a
            // catch block pushes a frame.
            SliceScope scope(context);
            return context->Run(steps);
        } catch (int status) {
            if (IsHostStatus(status)) {
                context->PushFrame(FrameKind::kHostStatus, nullptr)->SetTargetNumber(status);
                continue;
            }
            *thrown_status = status;
        } catch (const std::bad_alloc&) {
            *thrown_status = kStatusOutOfMemory;
        }
        // 0 is also an ordinary frame result, so the caller must look at thrown_status first.
        return 0;
    }
}

// A program that converts the value to a string and returns it.
void PushStringConversion(ExecutionContext* context, ScriptValue value) {
    // Five words are the most needed: a number takes three (the opcode, then the low and high
    // halves of its payload), and the conversion and return take one each.
    uint32_t words[5];
    uint32_t count = 0;
    void* constant = nullptr;
    switch (value.tag) {
        case ValueTag::kNull:
            words[count++] = Instruction(Opcode::kPushNull);
            break;
        case ValueTag::kBoolean:
            words[count++] = Instruction(Opcode::kPushBoolean, value.AsBoolean() ? 1 : 0);
            break;
        case ValueTag::kNumber:
            words[count++] = Instruction(Opcode::kPushDouble);
            words[count++] = static_cast<uint32_t>(value.payload);
            words[count++] = static_cast<uint32_t>(value.payload >> 32);
            break;
        default:
            // Operand 0 is the index of the only constant; the primitive cases carry their value
            // in the words and leave the constant table empty.
            words[count++] = Instruction(Opcode::kPushObject, 0);
            constant = value.AsPointer();
            break;
    }
    words[count++] = Instruction(Opcode::kToString, 0);
    words[count++] = Instruction(Opcode::kReturn);
    CodeObjectParts parts{};
    parts.words = words;
    parts.word_count = count;
    parts.constants = &constant;
    parts.constant_count = constant ? 1 : 0;
    // Built before Reset, while the bottom frame still holds the value; afterwards the new code's
    // constant refers to it.
    CodeObject* code = NewCodeObject(parts);
    context->Reset();
    context->PushFrame(FrameKind::kCode, code);
}

RunStatus MapSliceResult(ExecutionContext* context, int result, bool want_string) {
    switch (result) {
        // The slice stopped before the script ended. Suspension is tested first, so it wins over a
        // yield request.
        case 0:
            if (context->suspended) return RunStatus::kSuspended;
            return context->yield_requested ? RunStatus::kYielded : RunStatus::kPending;
        case kFrameReturned: {
            if (!want_string) return RunStatus::kValue;
            ScriptValue value = CompletionValue(context);
            // Undefined has a status of its own and is not turned into text. The number 5 gives
            // kPending here, and once the pushed program has returned its string, the next round
            // answers kValue.
            if (value.IsUndefined()) return RunStatus::kUndefined;
            if (value.IsString()) return RunStatus::kValue;
            PushStringConversion(context, value);
            return RunStatus::kPending;
        }
        case kFrameThrew:
            return RunStatus::kException;
        default:
            return RunStatus::kFailed;
    }
}

}  // namespace

ScriptValue CompletionValue(ExecutionContext* context) {
    if (context->frame_count == 0) return ScriptValue::Undefined();
    ScriptFrame* bottom = context->FrameAt(0);
    return bottom->stack_count ? bottom->Top() : ScriptValue::Undefined();
}

RunStatus EsRunExecutionContext(ExecutionContext* context, int32_t* budget, bool want_string,
                                bool host_handles_exceptions) {
    ScriptEngineState& state = EngineState();
    // Taken out of the live count while it runs; the end of the function counts it again if it is
    // still unfinished, so it is never counted twice.
    if (context->counted) {
        context->counted = 0;
        --state.live_contexts;
    }
    // Restored at the end, so a run started from within another context's run hands the engine
    // back to that context.
    ExecutionContext* previous = state.current_context;
    state.current_context = context;
    context->host_handles_exceptions = host_handles_exceptions ? 1 : 0;
    RunStatus status;
    do {
        // The whole slice is charged in advance, even if it ends early. A budget of one and a half
        // slices gives one full slice and then a half one.
        int32_t steps = std::min(*budget, kStepsPerSlice);
        *budget -= steps;
        int thrown = 0;
        int result = RunSlice(context, steps, &thrown);
        if (thrown) {
            context->Reset();
            status = thrown == kStatusOutOfMemory ? RunStatus::kNoMemory : RunStatus::kFailed;
            break;
        }
        // Mapping can allocate the conversion program; if that fails, the half-finished state is
        // dropped.
        try {
            status = MapSliceResult(context, result, want_string);
        } catch (...) {
            context->Reset();
            status = RunStatus::kNoMemory;
        }
    } while (status == RunStatus::kPending && *budget > 0);
    // A yield left the loop although budget may remain; to the caller it is simply a run to be
    // continued.
    if (status == RunStatus::kYielded) status = RunStatus::kPending;
    context->last_status = status;
    if (status == RunStatus::kPending || status == RunStatus::kSuspended) {
        context->counted = 1;
        ++state.live_contexts;
    }
    state.current_context = previous;
    return status;
}

}  // namespace velka
