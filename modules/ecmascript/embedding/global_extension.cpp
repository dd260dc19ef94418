/*
 * Adds an embedder's precompiled function to a global object, keeping one template in the engine
 * state and making a new function object on each call.
 */
#include "ecmascript/embedding/global_extension.h"

#include <string>

#include "ecmascript/engine/scope_chain.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/values/name_table.h"

namespace velka {

void InstallEmbedderFunction(ScriptGlobalObject* global, BuiltinBuilder builder, const char16_t* name,
                             unsigned attributes) {
    // A reference to the engine's cache entry, so the assignment below fills it for later calls,
    // which then leave their builder unused.
    FunctionTemplate*& code = EngineState().cached_templates[kRewriterTemplateSlot];
    if (!code) code = builder();
    ScopeNode* scope = BuildScopeChain(global, nullptr, 0);
    ScriptFunction* function =
        NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope, code);
    InternedName* interned = InternName(name, std::char_traits<char16_t>::length(name));
    // The qualified call bypasses any override of PutName in the global object's class.
    global->ScriptObject::PutName(interned, ScriptValue::Object(function), global, attributes);
}

}  // namespace velka
