#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/allocation.h"
#include "dom/runtime/script_engine_manager.h"
#include "dom/runtime/script_global_context.h"
#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/embedding/program_interface.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/embedding/syntax_error_report.h"

namespace velka {

inline std::u16string NumberText(int n) {
    std::string text = std::to_string(n);
    return {text.begin(), text.end()};
}

// Runs the text in the runtime to its end, straight through the engine
// interface; the completion value as text, or "<status N>" for a run
// that ends otherwise, "<compile N>" for text that does not compile.
inline std::u16string EvaluateScript(ScriptGlobalContext* runtime, const std::u16string& text) {
    SourceSegment piece{text.data(), static_cast<int>(text.size())};
    SyntaxErrorReport report;
    CompiledProgram* program = nullptr;
    int status = runtime->Compile(&piece, 1, true, &report, &program, nullptr, nullptr, true);
    if (status != 0 || !program) return u"<compile " + NumberText(status) + u">";
    std::u16string answer;
    ExecutionContext* context = runtime->CreateExecutionContext(nullptr);
    if (context && EsPrepareCall(runtime->global_object, context, program, nullptr, 0) == 0) {
        RunStatus run;
        do {
            int32_t budget = 100000;
            run = EsRunExecutionContext(context, &budget, true, false);
        } while (run == RunStatus::kPending);
        HostValue value;
        if (run == RunStatus::kValue && EsGetCompletionValue(context, &value) == 0 &&
            value.type == kHostString) {
            answer = value.payload.string;
        } else if (run != RunStatus::kUndefined) {
            answer = u"<status " + NumberText(static_cast<int>(run)) + u">";
        }
    }
    EsReleaseExecutionContext(context);
    EsReleaseProgram(program);
    return answer;
}

// Each test runs with its own engine manager and a freshly started engine,
// shut down with the manager after it, so that leaks and dangling cells
// show under the sanitizers.
class ScriptEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager_ = std::make_unique<ScriptEngineManager>();
        ASSERT_EQ(EnsureScriptEngine(), 0);
    }
    void TearDown() override {
        SetAllocationFailureHook(nullptr);
        manager_.reset();
    }

    std::unique_ptr<ScriptEngineManager> manager_;
};

}  // namespace velka
