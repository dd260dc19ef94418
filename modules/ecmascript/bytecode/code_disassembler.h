#pragma once

#include <string>

namespace velka {

struct CodeObject;

// A text listing of compiled code, one instruction a line: its index, the
// opcode name and the argument read by its form (jump targets as absolute
// indexes, constants by their contents). The code of every function template
// among the constants follows, under a heading line "function <name>:".
// For tests and diagnostics.
std::string DisassembleCode(const CodeObject* code);

}  // namespace velka
