#pragma once

#include "ecmascript/embedding/context_error_reporter.h"

namespace velka {

struct StringValue;

// Hands a message of a running context to the host's reporter (see
// context_error_reporter.h); dropped when the host installed none.
void ReportContextError(const StringValue* message, void* runtime);
void ReportContextError(const char* message, void* runtime);

}  // namespace velka
