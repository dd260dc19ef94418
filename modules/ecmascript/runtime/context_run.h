#pragma once

#include "ecmascript/embedding/context_interface.h"
#include "ecmascript/values/script_value.h"

namespace velka {

class ExecutionContext;

// The top value of the bottom frame (undefined when there is none).
ScriptValue CompletionValue(ExecutionContext* context);

}  // namespace velka
