#include <memory>

#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/compiler/syntax_error_report.h"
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
int GlobalEval(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    ExecutionContext* context = CurrentContext();
    if (ownFrame->resume == kResumeEvaluated) {
        context->PopThis();
        context->PopScope();
        if (ownFrame->status == kFrameDoneNoValue) {
            return Answer(ownFrame, ScriptValue::Undefined());
        }
        return ownFrame->status == kFrameDoneValue ? kFrameReturned : ownFrame->status;
    }
    ScriptObject* thisObject = context->CurrentThis();
    ScriptGlobalObject* global = ownFrame->subKind == 1 && thisObject ? AsGlobalObject(thisObject->ResolveTarget())
                                                                     : nullptr;
    if (!global) return ReportRuntimeError(ownFrame, kEvalError, kTextIllegalEval);
    if (callerFrame->stackCount == 0 || !callerFrame->stackData[0].IsString()) {
        return Answer(ownFrame, callerFrame->stackCount ? callerFrame->stackData[0] : ScriptValue::Undefined());
    }
    StringValue* text = callerFrame->stackData[0].AsString();
    SourceSegment segment{StringChars(text), static_cast<int>(text->length)};
    auto report = std::make_unique<SyntaxErrorReport>();
    std::unique_ptr<CompiledProgram> program;
    try {
        program.reset(CompileEvalCode(&segment, 1, &global->definedNames, context->HasDebugInfo(), report.get()));
    } catch (int status) {
        if (status != kHostStatusSyntaxError) throw;
        return ReportRuntimeError(ownFrame, kSyntaxError, kNoErrorText, std::u16string_view(report->text));
    }
    context->PushScope(NewObjectNode(global, 0));
    context->PushThis(global);
    context->PushFrame(FrameKind::kCode, program->code);
    return kResumeEvaluated;
}

}  // namespace velka
