#include "dom/script/vbscript_rewriter.h"

#include <cstdint>
#include <iterator>

#include "ecmascript/bytecode/builtin_function_builder.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/engine/scope_chain.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/name_table.h"
#include "dom/script/vbscript_source.h"

namespace velka {

namespace {

// Parameter 0 is the wrapped text.
constexpr std::uint16_t kRewriterParameters = 1;
constexpr std::uint16_t kRewriterSlots = 1;

// throw "VHVBS"
constexpr std::uint32_t kRewriterCode[] = {
    Instruction(Opcode::kPushString, 0),
    Instruction(Opcode::kThrow),
};

const BuiltinWord kRewriterConstants[] = {
    kBuiltinTemplate, kRewriterSlots, kNoArgumentsSlot,
    kBuiltinString, "VHVBS",
    kBuiltinEnd,
};

}  // namespace

FunctionTemplate* BuildVbScriptRewriter() {
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm, kRewriterParameters, kRewriterCode,
                                static_cast<std::uint32_t>(std::size(kRewriterCode)), 1, kRewriterConstants);
}

void InstallVbScriptRewriter(ScriptGlobalObject* global) {
    FunctionTemplate*& rewriter = EngineState().cachedTemplates[kRewriterTemplateSlot];
    if (!rewriter) rewriter = BuildVbScriptRewriter();
    ScopeNode* scope = BuildScopeChain(global, nullptr, 0);
    ScriptFunction* function =
        NewScriptFunction(global, StandardPrototype(global, StandardClass::kFunction), scope, rewriter);
    InternedName* name = InternName(kVbScriptRewriterName, std::size(kVbScriptRewriterName) - 1);
    global->ScriptObject::PutName(name, ScriptValue::Object(function), global,
                                  kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete);
}

}  // namespace velka
