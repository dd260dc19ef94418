#pragma once

#include <cstdint>

#include "ecmascript/embedding/source_segment.h"

namespace velka {

class CompiledProgram;
class DefinedNameList;
class ScriptObject;
struct FunctionInfo;
struct FunctionTemplate;
struct InternedName;
struct SyntaxErrorReport;

// A program to compile: its source, the parse mode (1: a function body, so
// that return is allowed at the top level), the #define names kept by its
// global object, and whether to keep its source for error positions and
// function texts, under which origin, kind and sequence number.
struct ProgramSource {
    const SourceSegment* segments = nullptr;
    int count = 0;
    int mode = 0;
    DefinedNameList* names = nullptr;
    bool want_completion = false;
    bool keep_source = false;
    const char16_t* origin = nullptr;
    const char16_t* kind = nullptr;
    int sequence = 0;
};

// Each compile throws its status (-4000 for a syntax error, after writing
// the message into the report when one is given; -2 out of memory) and
// frees everything it made on the way.

// A program with the next program number.
CompiledProgram* CompileProgram(const ProgramSource& source, SyntaxErrorReport* report);

// Eval text: program number 0, the completion value returned, a syntax
// error reported "in call to eval".
CompiledProgram* CompileEvalCode(const SourceSegment* segments, int count, DefinedNameList* names, bool keep_source,
                                 SyntaxErrorReport* report);

// A Function-constructor body with its parameter names.
FunctionTemplate* CompileFunctionFromText(const SourceSegment* segments, int count, InternedName* const* parameters,
                                          int parameter_count, DefinedNameList* names, bool keep_source,
                                          SyntaxErrorReport* report);

// The record of the function with the index in the kept source of a debug
// information object, from the syntax-tree cache or by parsing the source
// again (then cached). Null when the source is not kept, does not parse, or
// has no such function. The record lives until the cache lets it go.
FunctionInfo* FindFunctionRecord(ScriptObject* debug_info, std::int32_t function_index, DefinedNameList* names);

}  // namespace velka
