/*
 * Creates functions from compiled templates and manages the variables and the arguments object of
 * their calls. Running calls form a list of activation records, the innermost first, and the
 * "arguments" property follows the head of that list. The arguments object is usually put off
 * until something reads "arguments" or enumerates the function; MakeArgumentsObject then builds it
 * over the call's variables and stores it in the record. When the call ends, EndArgumentsObject
 * detaches it from the stack if needed, drops the record and restores the property for the call
 * underneath.
 */
#include "ecmascript/functions/script_function.h"

#include <algorithm>
#include <new>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/template_source.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/functions/arguments_object.h"
#include "ecmascript/functions/script_function_call.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr unsigned kFixedAttributes = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;

// Compares addresses, which is enough because both names are interned.
bool IsArgumentsName(const InternedName* name) {
    return name == Predefined(PredefinedName::kArguments);
}

ScriptObject* ObjectPrototypeOf(ScriptObject* global) {
    return StandardPrototype(global, StandardClass::kObject);
}

}  // namespace

ScriptFunction::ScriptFunction(ScriptObject* prototype, FunctionTemplate* function_template, ScopeNode* scope)
    : FunctionObject(prototype), function_template(function_template), scope(scope) {}

void ScriptFunction::GcTrace() {
    FunctionObject::GcTrace();
    GcPush(function_template);
    GcPush(scope);
    GcPush(activation);
    arguments_segment_ = nullptr;
}

// Tries the remembered place first, then searches the table and remembers the result. A failed
// search leaves the remembered place as it was.
bool ScriptFunction::FindArgumentsSlot(PropertySlot* out) {
    if (HeldArgumentsSlot(out)) return true;
    if (!properties.FindName(Predefined(PredefinedName::kArguments), out)) return false;
    arguments_segment_ = out->segment;
    arguments_slot_ = out->slot;
    return true;
}

// Does nothing when the function is not running or the innermost call already has its object. Only
// the head of the list is looked at: an outer call without an object gets one if "arguments" is
// read after the inner call has ended.
void ScriptFunction::EnsureArgumentsObject() {
    if (activation && !activation->HasArgumentsObject()) MakeArgumentsObject(activation);
}

// Making the object can add the "arguments" entry to the table, so this and CountNames both do it
// first; otherwise the count and the positions could disagree.
bool ScriptFunction::GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) {
    EnsureArgumentsObject();
    return FunctionObject::GetNameAt(n, name, attributes, value);
}

// Needs a running call, since activation is dereferenced without a test. The cast holds because
// value_source is the arguments object once EnsureArgumentsObject has run.
ScriptObject* ScriptFunction::RunningArgumentsObject() {
    EnsureArgumentsObject();
    return static_cast<ScriptObject*>(activation->value_source);
}

// Only a read of "arguments" pays for making the object; other names go straight to the base
// class.
GetAnswer ScriptFunction::GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    if (IsArgumentsName(name)) EnsureArgumentsObject();
    return FunctionObject::GetName(name, out, receiver);
}

int ScriptFunction::HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) {
    if (IsArgumentsName(name)) EnsureArgumentsObject();
    return FunctionObject::HasName(name, receiver, out);
}

uint32_t ScriptFunction::CountNames() {
    EnsureArgumentsObject();
    return FunctionObject::CountNames();
}

// Expects a record that has no arguments object yet: value_source is then still the node with the
// call's variables, and the new object takes it as its own source.
void ScriptFunction::MakeArgumentsObject(ActivationRecord* record) {
    ExecutionContext* context = CurrentContext();
    ScriptObject* array_prototype = StandardPrototype(context->GlobalObject(), StandardClass::kArray);
    void* source = record->value_source;
    ArgumentsObject* arguments =
        NewArgumentsObject(array_prototype, record->ArgumentCount(), function_template, source);
    arguments->properties.AddName(Predefined(PredefinedName::kCallee), kAttributeDontEnum, ScriptValue::Object(this));
    ScriptValue value = ScriptValue::Object(arguments);
    SetArgumentsProperty(value);
    // Code that uses "arguments" itself reads it as a variable, so the object must be stored there
    // as well as in the property.
    if (function_template->flags & kTemplateArguments) {
        if (function_template->IsSlotForm()) {
            auto* node = static_cast<ValueArrayNode*>(source);
            // An index outside the node writes nothing: with a count of 2, slot 1 is set but slot
            // 2 is not.
            if (function_template->arguments_slot < node->count) node->values[function_template->arguments_slot] = value;
        } else {
            ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
            variables->PutName(Predefined(PredefinedName::kArguments), value, variables, kAttributeDontDelete);
        }
    }
    // The source and the flag must change together, because readers cast value_source to an object
    // on the strength of the flag alone.
    record->value_source = arguments;
    record->word |= ActivationRecord::kHasArgumentsObject;
}

namespace {

// The slots live on the caller's stack, which is about to be reused: the
// arguments object keeps a copy.
[[gnu::noinline]] void KeepArgumentValues(ArgumentsObject* arguments) {
    // The cast needs a function of the slot form whose slots share the stack; the caller tests
    // kTemplateSharesStack first.
    auto* shared = static_cast<ValueArrayNode*>(arguments->ValueSource());
    ValueArrayNode* copy = NewValueArrayNode(shared->count);
    std::copy(shared->values, shared->values + shared->count, copy->values);
    arguments->SetValueSource(copy);
}

}  // namespace

// Ends the innermost call. The order matters: the values are copied while the slots are still
// intact, and the next record is read before this one is handed back to the context.
void ScriptFunction::EndArgumentsObject(ExecutionContext* context) {
    ActivationRecord* record = activation;
    if (record->HasArgumentsObject() && (function_template->flags & kTemplateSharesStack)) {
        KeepArgumentValues(static_cast<ArgumentsObject*>(record->value_source));
    }
    activation = record->next;
    context->ReturnActivation(record);
    // In a recursion where the outer call has arguments object A, the property goes back to A when
    // the inner call ends. If the outer call has none, or there is no outer call, it becomes null.
    ScriptValue outer = ScriptValue::Null();
    if (activation && activation->HasArgumentsObject()) {
        outer = ScriptValue::Object(static_cast<ScriptObject*>(activation->value_source));
    }
    PropertySlot slot;
    if (FindArgumentsSlot(&slot)) {
        ScriptValue held = slot.Value();
        // The property already holds the right value, so the write is skipped.
        if (held.tag == outer.tag && held.payload == outer.payload) return;
    }
    SetArgumentsProperty(outer);
}

// Used both when an object is made and when a call ends, so the property keeps the same attributes
// throughout.
void ScriptFunction::SetArgumentsProperty(ScriptValue value) {
    PutName(Predefined(PredefinedName::kArguments), value, this,
            kAttributeDontEnum | kAttributeDontDelete | kAttributeOverwrite);
}

int ScriptFunction::Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return CallStep(CurrentContext(), caller_frame, own_frame);
}

ScopeNode* ScriptFunction::NewVariableNode(ScriptFrame* caller_frame) {
    FunctionTemplate* code = function_template;
    uint32_t a = caller_frame->stack_count;
    uint32_t f = code->parameter_count;
    // Counts the arguments past the parameters. Taking the maximum first keeps the unsigned
    // subtraction from wrapping: 5 arguments for 3 parameters give 2, and 1 argument for 3
    // parameters gives 0.
    uint32_t x = std::max(a, f) - f;
    // The prototype comes from the global at the end of the function's own scope chain, not from
    // the caller's.
    ScriptObject* variables = NewObject(ObjectPrototypeOf(ScriptFunctionGlobal(this)), ClassId::kObject);
    ScopeNode* node = NewObjectNode(variables, kScopeFlagVariableObject);
    for (uint32_t i = 0; i < f; ++i) {
        auto* name = static_cast<InternedName*>(code->parameter_names->Items()[i]);
        // Parameters without an argument still become variables, holding undefined. When two
        // parameters share a name, the later one's value stays.
        ScriptValue argument = i < a ? caller_frame->stack_data[i] : ScriptValue::Undefined();
        variables->PutName(name, argument, variables, kAttributeDontDelete);
    }
    for (uint32_t j = 0; j < x; ++j) {
        // Surplus arguments are stored under indexes from 0: with 5 arguments and 3 parameters,
        // index 0 holds argument 3 and index 1 holds argument 4.
        variables->PutIndex(j, caller_frame->stack_data[f + j], variables, kAttributeDontDelete);
    }
    return node;
}

int ScriptFunction::Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return ConstructStep(CurrentContext(), caller_frame, own_frame);
}

// Scripts can assign anything to "prototype", so a value such as 5 must be caught here. The
// fallback is taken from the context's current global object.
void ScriptFunction::PushConstructedThis(ExecutionContext* context) {
    ScriptValue prototype_value = PrototypeProperty();
    ScriptObject* prototype_object = prototype_value.IsObject() ? prototype_value.AsObject()
                                                              : ObjectPrototypeOf(context->GlobalObject());
    context->PushThis(NewObject(prototype_object, ClassId::kObject));
}

StringValue* ScriptFunction::GetSourceText(StringValue* string) {
    return AppendTemplateSource(function_template, string);
}

ScriptFunction* NewScriptFunction(ScriptObject* global, ScriptObject* prototype, ScopeNode* scope,
                                  FunctionTemplate* function_template) {
    // A plain object cell with the Function class id is the combination AsScriptFunction
    // recognises, so changing either breaks that test.
    void* cell = AllocateCell(sizeof(ScriptFunction), CellType::kObject, static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) ScriptFunction(prototype, function_template, scope);
    function->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(function_template->parameter_count),
                      function, kFixedAttributes);
    // Each function gets a fresh prototype object, so two closures of one template do not share
    // it. The two objects refer to each other through "prototype" and "constructor".
    ScriptObject* prototype_object = NewObject(ObjectPrototypeOf(global), ClassId::kObject);
    // Not read-only, unlike "length": scripts may replace the prototype object.
    function->PutName(Predefined(PredefinedName::kPrototype), ScriptValue::Object(prototype_object), function,
                      kAttributeDontEnum | kAttributeDontDelete);
    prototype_object->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(function),
                             prototype_object, kAttributeDontEnum);
    // An anonymous function gets no name property at all, rather than an empty one.
    if (InternedName* name = function_template->name) {
        function->PutName(Predefined(PredefinedName::kFunctionName), ScriptValue::String(StringFromName(name)),
                          function, kAttributeDontEnum);
    }
    return function;
}

// The scope must not be null, and the outermost node must be an object node, as the cast is not
// checked. For a chain of activation, outer activation and global node, the answer is the global
// node's object.
ScriptObject* ScriptFunctionGlobal(ScriptFunction* function) {
    ScopeNode* node = function->scope;
    while (node->next) node = node->next;
    return static_cast<ObjectScopeNode*>(node)->object;
}

}  // namespace velka
