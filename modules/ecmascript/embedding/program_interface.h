#pragma once

#include <cstdint>
#include <string>

namespace velka {

class CompiledProgram;
class ScriptObject;
struct SourceSegment;
struct SyntaxErrorReport;

// What the host asks to compile (the constructor sets the defaults).
struct CompileRequest {
    ScriptObject* global_object = nullptr;  // its #define names are used
    void* runtime = nullptr;
    const SourceSegment* segments = nullptr;
    int32_t segment_count = 0;
    // Nonzero: parse as a function body (return allowed at top level).
    int32_t parse_flag = 0;
    int32_t want_completion = 0;
    int32_t want_debug_info = 1;
    // Emptied first; receives the message of a syntax error.
    SyntaxErrorReport* error_slot = nullptr;
    const char16_t* origin_url = nullptr;
    const char16_t* kind_text = u"unknown";
    int32_t sequence_number = 0;
    CompiledProgram** result = nullptr;
};

// Compiles the request's program into *result: 0, -1 for a syntax error or
// another failure, -2 out of memory.
[[nodiscard]] int EsCompileProgram(CompileRequest* request);
void EsReleaseProgram(CompiledProgram* program);
// The program's instructions as text, one a line, for a developer's tools.
std::string EsDisassembleProgram(const CompiledProgram* program);

// Compiles a function body with its parameter names into a function object
// whose scope is the global object with the given objects (non-null ones,
// each the next innermost). 0 and the function, else -1 and null; a syntax
// error is written into the report when one is given.
[[nodiscard]] int EsCompileFunction(ScriptObject* global, ScriptObject* const* scopes, int32_t scope_count,
                                    const char16_t* body, int32_t length, int32_t flags,
                                    int32_t parameter_count, const char16_t* const* parameters,
                                    SyntaxErrorReport* report, ScriptObject** out);

}  // namespace velka
