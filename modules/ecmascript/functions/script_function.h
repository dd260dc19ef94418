#pragma once

#include "ecmascript/functions/function_object.h"

namespace velka {

class ExecutionContext;
struct ActivationRecord;
struct FunctionTemplate;
struct ScopeNode;

// A function made from compiled code (cell type 12, class id Function). A
// call builds the activation (slots on the caller's stack or in a value
// node, or a variable object), links it in front of the function's scope
// and runs the code in a frame of its own; the same call frame runs again
// when the code finished and tears the activation down.
class ScriptFunction : public FunctionObject {
public:
    ScriptFunction(ScriptObject* prototype, FunctionTemplate* function_template, ScopeNode* scope);

    // The reads of "arguments" and enumeration make the arguments object of
    // the running call first.
    bool GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) override;
    int GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) override;
    int HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) override;
    uint32_t CountNames() override;

    [[nodiscard]] int Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    int Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    StringValue* GetSourceText(StringValue* string) override;
    void GcTrace() override;

    FunctionTemplate* function_template;
    ScopeNode* scope;
    ActivationRecord* activation = nullptr;

private:
    void StartArguments(ExecutionContext* context, ScopeNode* node, uint32_t argument_count);
    void EndArguments(ExecutionContext* context);
    [[gnu::noinline]] void SetArgumentsProperty(ScriptValue value);
    void MakeArgumentsObject(ActivationRecord* record);
    void EnsureArgumentsObject();
    // The "arguments" entry of the own table, looked up again when the
    // remembered slot no longer holds it.
    bool FindArgumentsSlot(PropertySlot* out);

    // Where the "arguments" entry was last found. Only a linear table is
    // trusted: there a slot that still holds the key is the entry (a
    // segment dropped from the chain is left empty), and a collection,
    // which could reuse a dropped segment, forgets the place (GcTrace).
    PropertySegment* arguments_segment_ = nullptr;
    int arguments_slot_ = 0;
};

// Out of memory throws -2.
ScriptFunction* NewScriptFunction(ScriptObject* global, ScriptObject* prototype, ScopeNode* scope,
                                  FunctionTemplate* function_template);

// The object of the outermost node of the function's scope chain.
ScriptObject* ScriptFunctionGlobal(ScriptFunction* function);

}  // namespace velka
