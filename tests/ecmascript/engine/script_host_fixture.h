#pragma once

#include <string>

#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/engine_control.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/runtime/context_run.h"
#include "ecmascript/runtime/frame_codes.h"
#include "tests/ecmascript/engine_fixture.h"

namespace velka {

class ScriptGlobalContext;

// An engine with a global object that runs programs the way the host does:
// through the engine interface only.
class ScriptHostTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        global_ = EsCreateGlobalObject("Window");
        ASSERT_NE(global_, nullptr);
        EsControlRequest protect{kEsControlProtect, HostValue::Object(global_)};
        ASSERT_EQ(EsControl(&protect), 1);
    }

    // Compiles the text and readies a context for the runtime to run it;
    // null on a compile error (the status in compile_status_). The caller
    // releases both.
    ExecutionContext* Start(const std::u16string& text, CompiledProgram** program) {
        SourceSegment segment{text.data(), static_cast<int>(text.size())};
        *program = nullptr;
        CompileRequest request;
        request.global_object = global_;
        request.segments = &segment;
        request.segment_count = 1;
        request.want_completion = 1;
        request.error_slot = &report_;
        request.result = program;
        compile_status_ = EsCompileProgram(&request);
        if (compile_status_ != 0) return nullptr;
        ExecutionContext* context = EsCreateExecutionContext(global_, nullptr, runtime_);
        if (context && EsPrepareCall(global_, context, *program, nullptr, 0) != 0) {
            EsReleaseExecutionContext(context);
            context = nullptr;
        }
        if (!context) EsReleaseProgram(*program);
        return context;
    }

    // Compiles and runs the text; the run status (kFailed when it does not
    // compile), the completion value in result (as a string when
    // want_string). With suspensions, a run that suspends is run again (and
    // counted) until it ends.
    RunStatus Run(const std::u16string& text, HostValue* result = nullptr, bool want_string = true,
                  int* suspensions = nullptr) {
        CompiledProgram* program = nullptr;
        ExecutionContext* context = Start(text, &program);
        if (!context) return RunStatus::kFailed;  // it did not compile
        RunStatus status = RunContext(context, want_string, result);
        for (; suspensions && status == RunStatus::kSuspended; ++*suspensions) {
            status = RunContext(context, want_string, result);
        }
        EsReleaseExecutionContext(context);
        EsReleaseProgram(program);
        return status;
    }

    static RunStatus RunContext(ExecutionContext* context, bool want_string, HostValue* result) {
        RunStatus status;
        do {
            int32_t budget = 100000;
            status = EsRunExecutionContext(context, &budget, want_string, true);
        } while (status == RunStatus::kPending);
        if (result) {
            EXPECT_EQ(0, EsGetCompletionValue(context, result));
        }
        return status;
    }

    // The completion value's text of a program that finishes.
    std::u16string Eval(const std::u16string& text) {
        HostValue result;
        RunStatus status = Run(text, &result);
        if (status != RunStatus::kValue && status != RunStatus::kUndefined)
            return u"<status " + Number(static_cast<int>(status)) + u">";
        return result.type == kHostString ? std::u16string(result.payload.string) : u"<not a string>";
    }

    static std::u16string Number(int n) {
        std::string text = std::to_string(n);
        return std::u16string(text.begin(), text.end());
    }

    ScriptObject* global_ = nullptr;
    // The runtime the contexts report for (and the host objects see).
    ScriptGlobalContext* runtime_ = nullptr;
    SyntaxErrorReport report_;
    int compile_status_ = 0;
};

}  // namespace velka
