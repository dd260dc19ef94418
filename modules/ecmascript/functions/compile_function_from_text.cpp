#include "ecmascript/functions/compile_function_from_text.h"

#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/lexer/source_segment.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "ecmascript/values/string_value.h"

namespace velka {

ScriptFunction* CompileFunctionFromText(ScriptObject* global, InternedName* const* parameters,
                                        uint32_t parameterCount, StringValue* body, ScriptObject* const* scopeObjects,
                                        uint32_t scopeCount, SyntaxErrorReport* report, bool keepSource) {
    SourceSegment segment{StringChars(body), static_cast<int>(body->length)};
    ScriptGlobalObject* realm = AsGlobalObject(global);
    FunctionTemplate* functionTemplate;
    try {
        functionTemplate = CompileFunctionFromText(&segment, 1, parameters, static_cast<int>(parameterCount),
                                                   realm ? &realm->definedNames : nullptr, keepSource, report);
    } catch (int status) {
        if (status != kStatusSyntaxError) throw;
        return nullptr;
    }
    ScopeNode* scope = NewObjectNode(global, 0);
    for (uint32_t i = 0; i < scopeCount; ++i) {
        if (scopeObjects[i]) scope = LinkObjectNode(scope, scopeObjects[i], 0);
    }
    return NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope, functionTemplate);
}

}  // namespace velka
