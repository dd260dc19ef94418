#pragma once

#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/functions/function_object.h"
#include "ecmascript/gc/cell_header.h"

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
    GetAnswer GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) override;
    int HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) override;
    uint32_t CountNames() override;

    [[nodiscard]] int Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    // What Call does, for callers that know the function and the running
    // context (script_function_call.h, inline): the first step builds the
    // activation and pushes the code frame, the next one tears it down.
    [[nodiscard]] int CallStep(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame);
    int Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) override;
    // What Construct does, as CallStep does what Call does: the first step
    // pushes the new object as this and builds the activation, the next
    // one answers the call's object result, else the new object.
    [[nodiscard]] int ConstructStep(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame);
    // Whether a call's slots share the caller frame's stack and no
    // arguments object is made when it starts: the interpreter then lays
    // the slots out and pushes the frames itself (EnterLaidOut).
    [[nodiscard]] bool EntersLaidOut() const {
        return (function_template->flags & kLaidOutFlags) == (kTemplateSlotForm | kTemplateSharesStack);
    }
    // The first step of such a call once the caller frame's stack holds the
    // slots (the arguments of the parameters, undefined for the others,
    // then the arguments past the parameters) and the code frame is pushed:
    // links the activation as the first step of CallStep does. The call
    // frame's stack is empty and has room for a value.
    void EnterLaidOut(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame,
                      uint32_t argument_count);
    // Pushes the this of a construction: a new object whose prototype is
    // the "prototype" property's object, else the realm's Object.prototype.
    void PushConstructedThis(ExecutionContext* context);
    // Tears the activation of the call down, as the step of CallStep after
    // the code finished does, and leaves the frames as they are.
    void LeaveActivation(ExecutionContext* context, ScriptFrame* own_frame);
    StringValue* GetSourceText(StringValue* string) override;
    void GcTrace() override;

    // The arguments object of the running call, made now when it has none.
    ScriptObject* RunningArgumentsObject();

    FunctionTemplate* function_template;
    ScopeNode* scope;
    ActivationRecord* activation = nullptr;

private:
    static constexpr unsigned kLaidOutFlags = kTemplateSlotForm | kTemplateSharesStack | kTemplateArguments;

    int EnterCode(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame);
    int LeaveCode(ExecutionContext* context, ScriptFrame* own_frame);
    // The record of the call starts with the activation's node (which the
    // call frame holds already), and the node goes in front of the
    // function's scope.
    void LinkActivation(ExecutionContext* context, ScopeNode* node, uint32_t argument_count);
    // The variable object's node of a call of the named form.
    ScopeNode* NewVariableNode(ScriptFrame* caller_frame);
    // The activation record of a call starts (with the arguments object
    // when the function uses one) and ends; the "arguments" property then
    // holds the arguments object of the call it returns to, else null.
    void StartArguments(ExecutionContext* context, ScopeNode* node, uint32_t argument_count);
    void EndArguments(ExecutionContext* context);
    // EndArguments when the property may have to change: an arguments
    // object was made, or the property holds something else than null.
    void EndArgumentsObject(ExecutionContext* context);
    [[gnu::noinline]] void SetArgumentsProperty(ScriptValue value);
    void MakeArgumentsObject(ActivationRecord* record);
    void EnsureArgumentsObject();
    // The "arguments" entry of the own table, looked up again when the
    // remembered slot no longer holds it.
    bool FindArgumentsSlot(PropertySlot* out);
    // The remembered "arguments" entry, when it still holds the name.
    bool HeldArgumentsSlot(PropertySlot* out);

    // Where the "arguments" entry was last found. Only a linear table is
    // trusted: there a slot that still holds the key is the entry (a
    // segment dropped from the chain is left empty), and a collection,
    // which could reuse a dropped segment, forgets the place (GcTrace).
    PropertySegment* arguments_segment_ = nullptr;
    int arguments_slot_ = 0;
};

// The object as a script function, or null: the only objects of class
// Function in plain cells that no host backs.
inline ScriptFunction* AsScriptFunction(ScriptObject* object) {
    HeaderWord header = *HeaderOfCell(object);
    if (HeaderCellType(header) != CellType::kObject || (header & kHeaderHostBacked) ||
        HeaderClassId(header) != static_cast<unsigned>(ClassId::kFunction)) {
        return nullptr;
    }
    return static_cast<ScriptFunction*>(object);
}

// Out of memory throws -2.
ScriptFunction* NewScriptFunction(ScriptObject* global, ScriptObject* prototype, ScopeNode* scope,
                                  FunctionTemplate* function_template);

// The object of the outermost node of the function's scope chain.
ScriptObject* ScriptFunctionGlobal(ScriptFunction* function);

}  // namespace velka
