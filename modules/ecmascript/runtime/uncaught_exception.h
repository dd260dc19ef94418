#pragma once

#include "ecmascript/values/script_value.h"

namespace velka {

class ExecutionContext;

// Reports an exception that no handler caught to the context's report sink.
void ReportUncaughtException(ExecutionContext* context, ScriptValue exception);

}  // namespace velka
