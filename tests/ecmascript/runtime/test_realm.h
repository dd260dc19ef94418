#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "engine_fixture.h"

namespace velka {

class CompiledProgram;
struct CodeObject;

// A global object with the least of the standard library that the engine's
// own tests need: the Object, Function, Array and error prototypes (errors
// with their names), the Object, Array and Function constructors and
// Function.prototype's methods. The library proper is built elsewhere.
ScriptGlobalObject* NewTestRealm();

// A code object of instruction words and constants.
CodeObject* Assemble(std::initializer_list<uint32_t> words, std::initializer_list<void*> constants = {});

// An engine test with a realm, a context for it and the messages the
// context reported.
// A program and the text of its expected outcome: the completion value, or
// "<status N>" followed by the reported messages.
struct ProgramCase {
    const char16_t* source;
    const char16_t* result;
};

class RealmTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the context with the budget until it ends (or, with slices, one
    // call of the run only); answers the run status.
    RunStatus RunToEnd(int32_t budget_per_run = 100000, int* runs = nullptr,
                       bool host_handles_exceptions = false);
    // Compiles the program (kind "inline") and runs it to its end; kFailed
    // for a syntax error too (its message in reports).
    RunStatus RunSource(const std::u16string& source, int32_t budget_per_run = 100000, int* runs = nullptr);
    // Compiles the program and pushes its frame; null after a syntax error.
    // The caller deletes the program once it ran.
    CompiledProgram* PrepareSource(const std::u16string& source);
    ScriptValue Completion();
    std::u16string CompletionText();
    double CompletionNumber();
    // Runs each program of the table and compares its outcome.
    void ExpectTable(const ProgramCase* cases, size_t count);
    // Runs the program with each budget per run from 1 to last_budget: it
    // must end with the same completion text wherever the runs stop.
    void ExpectSameAtEveryBudget(const std::u16string& source, const std::u16string& result, int32_t last_budget);

    ScriptGlobalObject* global_ = nullptr;
    ExecutionContext* context_ = nullptr;

public:
    static std::vector<std::u16string> reports;
};

std::u16string ValueText(ScriptValue value);

}  // namespace velka
