/*
 * Runs a string as program text without nesting the interpreter, by splitting the call into two
 * entries. The first entry compiles the text, pushes a scope, a this value and a code frame, and
 * returns a resume number. Once that frame has finished, the function is entered again with the
 * number in own_frame->resume, undoes both pushes and passes on the outcome.
 */
#include <memory>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/global/global_functions.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/host_status.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr uint32_t kResumeEvaluated = 1;

}  // namespace

// eval reached as a value (direct calls are the interpreter's own
// instruction): the text runs as a program at global scope of the global
// object the call was made on.
int GlobalEval(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ExecutionContext* context = CurrentContext();
    if (own_frame->resume == kResumeEvaluated) {
        // Popped in the reverse order of the pushes and before the status is looked at, so an eval
        // that failed leaves both stacks balanced too.
        context->PopThis();
        context->PopScope();
        if (own_frame->status == kFrameDoneNoValue) {
            return Answer(own_frame, ScriptValue::Undefined());
        }
        return own_frame->status == kFrameDoneValue ? kFrameReturned : own_frame->status;
    }
    ScriptObject* this_object = context->CurrentThis();
    // Without sub_kind 1, or with a this that does not resolve to a global object, the call ends
    // in an EvalError.
    ScriptGlobalObject* global = own_frame->sub_kind == 1 && this_object ? AsGlobalObject(this_object->ResolveTarget())
                                                                     : nullptr;
    if (!global) return ReportRuntimeError(own_frame, kEvalError, kTextIllegalEval);
    // Only strings are compiled: eval(5) answers 5 unchanged, and a call without arguments answers
    // undefined.
    if (caller_frame->stack_count == 0 || !caller_frame->stack_data[0].IsString()) {
        return Answer(own_frame, caller_frame->stack_count ? caller_frame->stack_data[0] : ScriptValue::Undefined());
    }
    StringValue* text = caller_frame->stack_data[0].AsString();
    SourceSegment segment{StringChars(text), static_cast<int>(text->length)};
    auto report = std::make_unique<SyntaxErrorReport>();
    std::unique_ptr<CompiledProgram> program;
    try {
        program.reset(CompileEvalCode(&segment, 1, &global->defined_names, context->HasDebugInfo(), report.get()));
    } catch (int status) {
        // Bad program text becomes a SyntaxError the script can catch, worded by the report; other
        // statuses are no fault of the text and travel on to the host.
        if (status != kHostStatusSyntaxError) throw;
        return ReportRuntimeError(own_frame, kSyntaxError, kNoErrorText, std::u16string_view(report->text));
    }
    context->PushScope(NewObjectNode(global, 0));
    context->PushThis(global);
    context->PushFrame(FrameKind::kCode, program->code);
    return kResumeEvaluated;
}

}  // namespace velka
