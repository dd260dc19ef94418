#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"
#include "ecmascript/embedding/run_status.h"

namespace velka {

class CompiledProgram;
class ExecutionContext;
class ScriptObject;

// A new global object of the class name with the standard library; null
// when out of memory.
ScriptObject* EsCreateGlobalObject(const char* class_name);
// Kind 1 Function, 2 Number, 3 String, 4 Boolean, 5 Array, 6 Date, 7 Error;
// any other kind the Object prototype.
ScriptObject* EsGetStandardPrototype(ScriptObject* global, int kind);
inline constexpr int kObjectPrototype = 0;
inline constexpr int kFunctionPrototype = 1;

// A context for the global object (with the this object above it when one
// is given) whose errors are reported for the runtime; null when out of
// memory.
ExecutionContext* EsCreateExecutionContext(ScriptObject* global, ScriptObject* this_object, void* runtime);
void EsReleaseExecutionContext(ExecutionContext* context);

// Readies the context to run the program in the global object's scope with
// the given objects (non-null ones) as the next inner scopes. 0, -2.
[[nodiscard]] int EsPrepareCall(ScriptObject* global, ExecutionContext* context, CompiledProgram* program,
                                ScriptObject* const* scopes, int32_t scope_count);
// Readies the context to call the function with the arguments. 0, -2.
[[nodiscard]] int EsPrepareCallWithValues(ExecutionContext* context, ScriptObject* function, int32_t count,
                                          const HostValue* arguments);

// Runs the context in slices of at most 100 steps while the budget lasts
// and the script neither finishes, suspends nor yields; the steps used are
// taken from the budget. Answers the run status: with
// want_string a finished run's completion value is converted to a string
// first; with host_handles_exceptions an uncaught exception ends the run
// with RunStatus::kException instead of being reported.
[[nodiscard]] RunStatus EsRunExecutionContext(ExecutionContext* context, int32_t* budget, bool want_string,
                                              bool host_handles_exceptions);

// Asks the context to stop at the end of the current step (the run then
// answers 0 and can be continued).
void EsRequestYield(ExecutionContext* context);
// The top value of the bottom frame; 0.
[[nodiscard]] int EsGetCompletionValue(ExecutionContext* context, HostValue* out);

}  // namespace velka
