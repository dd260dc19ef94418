#pragma once

#include <cstdint>

#include "ecmascript/runtime/run_status.h"
#include "ecmascript/values/script_value.h"

namespace velka {

class ExecutionContext;

// Runs the context in slices of at most 100 steps while the budget lasts
// and the script neither finishes, suspends nor yields; the steps used are
// taken from the budget. Answers the run status: with
// wantString a finished run's completion value is converted to a string
// first; with hostHandlesExceptions an uncaught exception ends the run
// with RunStatus::kException instead of being reported.
[[nodiscard]] RunStatus EsRunExecutionContext(ExecutionContext* context, int32_t* budget, bool want_string,
                                              bool host_handles_exceptions);

// The top value of the bottom frame (undefined when there is none).
ScriptValue CompletionValue(ExecutionContext* context);

}  // namespace velka
