#pragma once

#include <cstdint>

namespace velka {

class ScriptFunction;
class ScriptObject;
struct InternedName;
struct StringValue;
struct SyntaxErrorReport;

// Compiles a function body with its parameters into a script function
// whose scope chain is the global object followed by the given scope
// objects (null ones skipped), the last innermost; its source is kept when
// keepSource is set. Null after a syntax error, whose message is written
// into the report when one is given. Out of memory throws -2.
ScriptFunction* CompileFunctionFromText(ScriptObject* global, InternedName* const* parameters,
                                        uint32_t parameter_count, StringValue* body, ScriptObject* const* scope_objects,
                                        uint32_t scope_count, SyntaxErrorReport* report, bool keep_source);

}  // namespace velka
