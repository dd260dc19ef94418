#pragma once

#include <cstdint>

#include "ecmascript/bytecode/constant_table.h"

namespace velka {

class ScriptObject;

// Compiled code (cell type 2): instruction words, their constants and a
// table of source lines. Code made by the code generator is one cell: these
// fields, the instruction words, then the line entries. Code of a built-in
// function points at static words and has no lines.
struct CodeObject {
    const std::uint32_t* code;
    ConstantTable* constants;  // null when there are none
    std::uint32_t code_length;
    std::uint32_t line_count;
    ScriptObject* debug_info;  // source information, or null
    std::int32_t function_index;
    std::int32_t program_number;

    // Line entries: line in bits 0-15, first instruction index in bits 16-31.
    const std::uint32_t* LineEntries() const { return code + code_length; }
};

inline constexpr std::uint32_t LineEntry(std::uint32_t line, std::uint32_t instruction) {
    return (line & 0xFFFF) | (instruction << 16);
}

struct CodeObjectParts {
    const std::uint32_t* words;
    std::uint32_t word_count;
    void* const* constants;
    std::uint32_t constant_count;
    const std::uint32_t* lines;
    std::uint32_t line_count;
    ScriptObject* debug_info;
    std::int32_t function_index;
    std::int32_t program_number;
};

// A code object holding copies of the words, lines and constants. Out of
// memory throws -2 (-4003 when the code is too large for one cell).
CodeObject* NewCodeObject(const CodeObjectParts& parts);
// A code object over static instruction words with an empty constant table
// of constantCount entries (none for 0).
CodeObject* NewBuiltinCodeObject(const std::uint32_t* words, std::uint32_t word_count, std::uint32_t constant_count);

void TraceCodeObject(void* cell);

// Where an instruction of a code object came from in the source.
struct SourcePosition {
    int line = -1;  // -1: unknown
    const char16_t* url = u"";
    std::uint32_t url_length = 0;
    const char16_t* kind = u"";
    std::uint32_t kind_length = 0;
    int sequence = 0;
    int reparse_mode = 0;  // 1 when the source was parsed as a function body
};

// The line entry that covers the instruction index, and the origin texts of
// the debug information. The texts point into collected strings.
SourcePosition FindSourcePosition(const CodeObject* code, std::uint32_t instruction_index);

// The position of the line entry covering the instruction, or -1.
int FindLineEntry(const std::uint32_t* entries, std::uint32_t count, std::uint32_t instruction_index);

}  // namespace velka
