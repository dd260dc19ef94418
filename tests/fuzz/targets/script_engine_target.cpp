// Script text as a page brings it: compiled as a program in a fresh global
// object and run for at most a few slices of steps, as the browser runs a
// script element, so that a script that never ends stops. Syntax errors and
// uncaught exceptions are the script's own business; only the engine's
// faults count.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/engine_lifecycle.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/runtime/frame_codes.h"
#include "fuzz_input.h"

using namespace velka;

namespace {

constexpr int kSlices = 4;
constexpr int32_t kStepsPerSlice = 20000;

void StartEngine() {
    static bool started = false;
    if (started) return;
    started = true;
    if (EsInitEngine() != 0) std::abort();
}

void Run(ScriptObject* global, const std::u16string& text) {
    SourceSegment segment{text.data(), static_cast<int>(text.size())};
    SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    CompileRequest request;
    request.global_object = global;
    request.segments = &segment;
    request.segment_count = 1;
    request.error_slot = &report;
    request.origin_url = u"fuzz:";
    request.kind_text = u"linked";
    request.result = &program;
    if (EsCompileProgram(&request) != 0) return;
    ExecutionContext* context = EsCreateExecutionContext(global, nullptr, nullptr);
    if (context && EsPrepareCall(global, context, program, nullptr, 0) == 0) {
        for (int slice = 0; slice < kSlices; ++slice) {
            int32_t budget = kStepsPerSlice;
            RunStatus run = EsRunExecutionContext(context, &budget, false, false);
            if (run != RunStatus::kPending && run != RunStatus::kSuspended) break;
        }
    }
    EsReleaseExecutionContext(context);
    EsReleaseProgram(program);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    StartEngine();
    fuzz::FuzzInput input(data, size);
    const std::u16string text = fuzz::WidenUtf8(input.TakeRest());
    ScriptObject* global = EsCreateGlobalObject("Window");
    if (!global) return 0;
    EsControlRequest protect{kEsControlProtect, HostValue::Object(global)};
    if (!EsControl(&protect)) return 0;
    Run(global, text);
    // Removing the protection and collecting are always handled; a refusal
    // is an engine fault.
    EsControlRequest release{kEsControlUnprotect, HostValue::Object(global)};
    if (!EsControl(&release)) std::abort();
    EsControlRequest collect{kEsControlCollectIfDue, HostValue()};
    if (!EsControl(&collect)) std::abort();
    return 0;
}
