#include "ecmascript/lexer/regexp_literal_end.h"

#include "ecmascript/regexp/compiled_pattern.h"

namespace velka {

// The pattern compiler in its literal mode finds the closing "/" (outside
// character classes and groups) and rejects malformed patterns; the flags
// stay undecided until the literal is compiled at run time.
int FindRegExpLiteralEnd(const char16_t* pattern, const char16_t** end) {
    CompiledPattern compiled;
    InitPattern(compiled);
    int status;
    try {
        status = CompilePattern(compiled, pattern, end, -1, -1);
    } catch (...) {
        FreePattern(compiled);
        throw;
    }
    FreePattern(compiled);
    return status;
}

}  // namespace velka
