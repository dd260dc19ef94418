#pragma once

#include <cstdint>

namespace velka {

class CompileContext;
class CompiledProgram;
struct CompileScope;
struct FunctionInfo;
struct FunctionTemplate;

// Compiles a function record into its template. The enclosing chain is the
// scope chain of the function around it (null for none).
FunctionTemplate* CompileFunction(CompileContext& context, FunctionInfo* function, bool completion_wanted,
                                  CompileScope* enclosing);

// A nested function with a pooled context of its own and the same program
// number; no completion value.
FunctionTemplate* CompileNestedFunction(CompileContext& outer, FunctionInfo* function, CompileScope* enclosing);

// Compiles the unit of a program or of eval code: its variables are always
// reached by name.
CompiledProgram* CompileTopLevel(CompileContext& context, FunctionInfo* unit, bool completion_wanted, bool is_eval);

}  // namespace velka
