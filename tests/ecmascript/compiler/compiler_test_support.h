#pragma once

#include <string>

namespace velka {

struct SyntaxErrorReport;

// The listing of a compiled program (one instruction a line, see
// DisassembleCode), or "status N" when the compile threw N.
std::string CompileListing(const std::u16string& source, bool want_completion = false,
                           SyntaxErrorReport* report = nullptr);

// The listing of function f of "function f(a, b) { <body> }", lines
// joined by "; ".
std::string FunctionListing(const std::string& body);
// The listing of a program, lines joined by "; ".
std::string ProgramListing(const std::string& source, bool want_completion = false);

}  // namespace velka
