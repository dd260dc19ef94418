/*
 * Compiles a body text with its parameter names and wraps the resulting template in a function
 * object, together with a scope chain built from the global object inwards.
 */
#include "ecmascript/functions/compile_function_from_text.h"

#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/source_segment.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "ecmascript/values/string_value.h"

namespace velka {

ScriptFunction* CompileFunctionFromText(ScriptObject* global, InternedName* const* parameters,
                                        uint32_t parameter_count, StringValue* body, ScriptObject* const* scope_objects,
                                        uint32_t scope_count, SyntaxErrorReport* report, bool keep_source) {
    SourceSegment segment{StringChars(body), static_cast<int>(body->length)};
    ScriptGlobalObject* realm = AsGlobalObject(global);
    FunctionTemplate* function_template;
    try {
        // The realm's defined names reach the compiler only if AsGlobalObject recognises the
        // global; otherwise null is passed.
        function_template = CompileFunctionFromText(&segment, 1, parameters, static_cast<int>(parameter_count),
                                                   realm ? &realm->defined_names : nullptr, keep_source, report);
    } catch (int status) {
        // Only a syntax error turns into a null result; other statuses are thrown on to the
        // caller.
        if (status != kStatusSyntaxError) throw;
        return nullptr;
    }
    ScopeNode* scope = NewObjectNode(global, 0);
    for (uint32_t i = 0; i < scope_count; ++i) {
        // Each new node becomes the head of the chain, so scope objects A and B are searched in
        // the order B, A, global.
        if (scope_objects[i]) scope = LinkObjectNode(scope, scope_objects[i], 0);
    }
    return NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope, function_template);
}

}  // namespace velka
