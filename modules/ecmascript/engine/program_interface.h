#pragma once

#include <cstdint>

namespace velka {

class CompiledProgram;
class ScriptObject;
struct SourceSegment;
struct SyntaxErrorReport;

// What the host asks to compile (the constructor sets the defaults).
struct CompileRequest {
    ScriptObject* globalObject = nullptr;  // its #define names are used
    void* runtime = nullptr;
    const SourceSegment* segments = nullptr;
    int32_t segmentCount = 0;
    // Nonzero: parse as a function body (return allowed at top level).
    int32_t parseFlag = 0;
    int32_t wantCompletion = 0;
    int32_t wantDebugInfo = 1;
    // Emptied first; receives the message of a syntax error.
    SyntaxErrorReport* errorSlot = nullptr;
    const char16_t* originUrl = nullptr;
    const char16_t* kindText = u"unknown";
    int32_t sequenceNumber = 0;
    CompiledProgram** result = nullptr;
};

// Compiles the request's program into *result: 0, -1 for a syntax error or
// another failure, -2 out of memory.
[[nodiscard]] int EsCompileProgram(CompileRequest* request);
void EsReleaseProgram(CompiledProgram* program);

// Compiles a function body with its parameter names into a function object
// whose scope is the global object with the given objects (non-null ones,
// each the next innermost). 0 and the function, else -1 and null; a syntax
// error is written into the report when one is given.
[[nodiscard]] int EsCompileFunction(ScriptObject* global, ScriptObject* const* scopes, int32_t scopeCount,
                                    const char16_t* body, int32_t length, int32_t flags,
                                    int32_t parameterCount, const char16_t* const* parameters,
                                    SyntaxErrorReport* report, ScriptObject** out);

}  // namespace velka
