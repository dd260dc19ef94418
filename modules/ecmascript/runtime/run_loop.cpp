/*
 * Runs the frames of an execution context step by step within a budget. Run takes the top frame,
 * RunFrame hands it to the interpreter, a conversion step or a function object by its kind, and
 * the returned number says whether the frame goes on later or has ended. When a frame ends above
 * another, Run moves its value and status to the frame below, which is how both results and
 * exceptions travel down the stack. Unfinished frames stay on the context, so the next Run goes on
 * from them.
 */
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/functions/native_convention.h"
#include "ecmascript/interpreter/interpret_code.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/context_error_report.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/host_status.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/runtime/uncaught_exception.h"

namespace velka {

namespace {

constexpr const char* kStackOverflowMessage = "ECMAScript interpreter stack overflow.\r\nScript terminated.";

}  // namespace

int ExecutionContext::RunHostStatusFrame(ScriptFrame* frame) {
    // The target holds the status number itself here, not a pointer.
    switch (frame->TargetNumber()) {
        case kHostStatusTooLarge:
            return RaiseRuntimeError(frame, kMemoryError, kTextObjectTooLarge);
        case kHostStatusException:
        case kHostStatusExceptionAgain: {
            // The host left the exception on the frame below.
            ScriptFrame* below = FrameBelow(frame);
            // Run takes the value of a frame that threw from that frame's own stack, so the
            // exception must be copied up here first.
            frame->Push(below->Top());
            return kFrameThrew;
        }
        case kHostStatusSyntaxError:
            return RaiseRuntimeError(frame, kSyntaxError, kTextSyntax);
        case kHostStatusSecurityRead:
            return RaiseRuntimeError(frame, kReferenceError, kTextSecurityRead);
        case kHostStatusSecurityWrite:
            return RaiseRuntimeError(frame, kReferenceError, kTextSecurityWrite);
        case kHostStatusSecurityDelete:
            return RaiseRuntimeError(frame, kReferenceError, kTextSecurityDelete);
        // Reached for statuses without a case, such as -4096, and ends the script without an
        // exception object.
        default:
            return kFrameAborted;
    }
}

int ExecutionContext::RunFrame(ScriptFrame** frame_in_out) {
    ScriptFrame* frame = *frame_in_out;
    switch (frame->kind) {
        case FrameKind::kCode:
            return InterpretCode(this, frame_in_out);
        case FrameKind::kToString:
            return ToStringStep(FrameBelow(frame)->stack_data[frame->TargetNumber()], frame);
        case FrameKind::kPrimitiveNumber:
        case FrameKind::kPrimitiveDefault:
        case FrameKind::kPrimitiveString: {
            // The value is read in place by its index; the frame below keeps it while the
            // conversion runs.
            ScriptValue value = FrameBelow(frame)->stack_data[frame->TargetNumber()];
            // A primitive needs no conversion and finishes in this one step.
            if (!value.IsObject()) {
                frame->Push(value);
                return kFrameDoneValue;
            }
            int hint = frame->kind == FrameKind::kPrimitiveNumber   ? kHintNumber
                       : frame->kind == FrameKind::kPrimitiveString ? kHintString
                                                                     : kHintNone;
            return ToPrimitiveStep(value.AsObject(), frame, hint);
        }
        case FrameKind::kCall:
            return static_cast<ScriptObject*>(frame->target)->Call(FrameBelow(frame), frame);
        case FrameKind::kConstruct:
            return static_cast<ScriptObject*>(frame->target)->Construct(FrameBelow(frame), frame);
        case FrameKind::kCallRestart:
            return static_cast<ScriptObject*>(frame->target)->CallRestart(FrameBelow(frame), frame);
        case FrameKind::kConstructRestart:
            return static_cast<ScriptObject*>(frame->target)->ConstructRestart(FrameBelow(frame), frame);
        case FrameKind::kHostStatus:
            return RunHostStatusFrame(frame);
    }
    return kFrameAborted;
}

int ExecutionContext::Run(int32_t steps) {
    // Tested only on entry: 10000 frames still run, 10001 do not, and a slice may grow past the
    // limit until the next Run.
    if (frame_count > kFrameLimit) {
        ReportContextError(kStackOverflowMessage, report_sink);
        return kFrameAborted;
    }
    budget = steps;
    suspended = 0;
    yield_requested = 0;
    if (steps < 0) return 0;
    int result;
    for (;;) {
        // Taken before the step, because the step may push frames. When a code frame at depth 2
        // goes on in its caller's frame, the count is taken again; otherwise the bottom frame
        // finishing there would be treated as having a frame below it.
        int32_t count = frame_count;
        ScriptFrame* frame = TopFrame();
        ScriptFrame* ran = frame;
        result = RunFrame(&frame);
        // A frame that finished is the top one.
        if (frame != ran) count = frame_count;
        if (result >= 0) {
            // The word belongs to the frame that ran, which is no longer the top one if the step
            // pushed another.
            frame->resume = static_cast<uint32_t>(result);
        } else if (count == 1) {
            break;
        } else if (result == kFrameAborted) {
            // The script is to stop: the frame stays where it is and the run
            // ends (running it again would only abort again).
            return kFrameAborted;
        } else {
            ScriptFrame* below = FrameBelow(frame);
            // A thrown value is pushed just like a returned one; only the status stored below
            // tells them apart.
            if (result != kFrameDoneNoValue) below->Push(frame->Top());
            PopFrame();
            below->status = result;
        }
        // Counted after the step, so Run(0) still performs one step.
        if (--budget < 0) return 0;
    }
    if (result == kFrameAborted) return kFrameAborted;
    // The bottom frame was not popped, so a host that handles exceptions itself still finds the
    // value on it.
    if (result != kFrameThrew || host_handles_exceptions) return result;
    ReportUncaughtException(this, TopFrame()->Top());
    return kFrameAborted;
}

}  // namespace velka
