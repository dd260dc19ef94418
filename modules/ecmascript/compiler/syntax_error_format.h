#pragma once

#include "ecmascript/embedding/syntax_error_report.h"

namespace velka {

class ParseContext;

// Writes the message of the context's syntax error: its line, the kind and
// origin of the script when given, and an excerpt of the source line with a
// marker under the error. Errors without a recorded position (found by the
// parser's actions or the code generator) say so instead.
void FormatSyntaxError(const ParseContext& context, SyntaxErrorReport& report, const char16_t* origin,
                       const char16_t* kind);

}  // namespace velka
