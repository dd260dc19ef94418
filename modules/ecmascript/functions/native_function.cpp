/*
 * Creates function objects whose body is a C++ routine and runs that routine when script calls or
 * constructs them. Call and Construct both pass through RunRoutine, which puts the function's
 * realm on the scope chain for the time of one step and marks the frame when the routine throws.
 * The factory functions allocate the collected cell, record the realm both in a field and under a
 * hidden property, and add the standard properties. InstallNativeFunctions uses them to fill a
 * library object from a table, and NativeFunctionGlobal reads the realm back.
 */
#include "ecmascript/functions/native_function.h"

#include <new>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Shared by "length" and by the "prototype" of native constructors.
constexpr unsigned kLengthAttributes = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;

// The routine's realm as the current scope chain while it runs. The node
// is the function's own: it holds the global object and nothing else, and
// stays valid for as long as the function lives.
class RealmScope {
public:
    // The push and the pop are tied to the object's lifetime, so the scope chain is restored on a
    // normal return and on a throw alike.
    RealmScope(ExecutionContext* context, ObjectScopeNode* node) : context_(context) { context->PushScope(node); }
    ~RealmScope() { context_->PopScope(); }
    // A copy would pop the scope a second time.
    RealmScope(const RealmScope&) = delete;
    RealmScope& operator=(const RealmScope&) = delete;

private:
    ExecutionContext* context_;
};

}  // namespace

// The magic is narrowed to 16 bits, so only values from -32768 to 32767 survive; kMagicCallerScope
// (-1) fits and still compares equal in Call.
NativeFunction::NativeFunction(ScriptObject* prototype, NativeRoutine call, NativeRoutine construct,
                               PredefinedName name_slot, int magic)
    : FunctionObject(prototype),
      call_routine(call),
      construct_routine(construct),
      magic(static_cast<int16_t>(magic)),
      name_slot(name_slot) {}

int NativeFunction::RunRoutine(NativeRoutine routine, ScriptFrame* caller_frame, ScriptFrame* own_frame,
                               bool own_scope) {
    // A host access inside the routine threw a status that a frame above
    // turned into an exception: it ends this call. A call the routine
    // started itself that threw comes back to the routine instead, which
    // undoes what it set up for the call and passes the status on.
    if (own_frame->resume == kResumeExecuting) return own_frame->status;
    // The node is also made inside the try, so a throw from its allocation marks the frame just as
    // one from the routine does.
    try {
        if (!own_scope) return routine(caller_frame, own_frame, magic);
        // Made once and kept in the function, so later calls push the same node.
        if (!realm_node) realm_node = NewObjectNode(realm, 0);
        // When the routine throws, this scope is unwound before the handler below runs, so the
        // realm is already off the chain when the frame is marked.
        RealmScope scope(CurrentContext(), realm_node);
        return routine(caller_frame, own_frame, magic);
    } catch (...) {
        // If this frame is run again after the throw, the test at the top sees the mark and
        // answers the frame's status without entering the routine.
        own_frame->resume = kResumeExecuting;
        throw;
    }
}

int NativeFunction::Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    if (!call_routine) return ReportRuntimeError(own_frame, kTypeError, kTextNoCall);
    return RunRoutine(call_routine, caller_frame, own_frame, magic != kMagicCallerScope);
}

int NativeFunction::Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    if (!construct_routine) return ReportRuntimeError(own_frame, kTypeError, kTextNoConstruct);
    // Passes true whatever the magic is: even a kMagicCallerScope function constructs in its own
    // realm.
    return RunRoutine(construct_routine, caller_frame, own_frame, true);
}

void NativeFunction::GcTrace() {
    FunctionObject::GcTrace();
    GcPush(realm);
    GcPush(realm_node);
}

StringValue* NativeFunction::GetSourceText(StringValue* string) {
    // With kNone the name stays null, which gives the text without a name part.
    StringValue* name = name_slot != PredefinedName::kNone ? StringFromName(Predefined(name_slot)) : nullptr;
    return AppendNativeSourceText(string, name);
}

NativeFunction* NewNativeFunction(ScriptObject* global, ScriptObject* prototype, NativeRoutine call,
                                  NativeRoutine construct, PredefinedName name_slot, int length, int magic) {
    // The cell type is what lets NativeFunctionGlobal cast to NativeFunction; the class id is the
    // one script functions carry too.
    void* cell = AllocateCell(sizeof(NativeFunction), CellType::kNativeFunction,
                              static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) NativeFunction(prototype, call, construct, name_slot, magic);
    function->realm = global;
    function->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(length), function,
                      kLengthAttributes);
    // NativeFunctionGlobal reads this property for functions that are not native cells.
    function->PutName(Predefined(PredefinedName::kNativeGlobal), ScriptValue::Object(global), function,
                      kAttributeDontEnum);
    return function;
}

NativeFunction* NewNativeConstructor(ScriptObject* global, ScriptObject* prototype_object, NativeRoutine call,
                                     NativeRoutine construct, PredefinedName name_slot, int length, int magic) {
    NativeFunction* function = NewNativeFunction(global, StandardPrototype(global, StandardClass::kFunction),
                                                 call, construct, name_slot, length, magic);
    // Links one way only: the "constructor" of prototype_object is not set here.
    function->PutName(Predefined(PredefinedName::kPrototype), ScriptValue::Object(prototype_object), function,
                      kLengthAttributes);
    return function;
}

void InstallNativeFunctions(ScriptObject* object, ScriptObject* global, const NativeFunctionEntry* entries,
                            size_t count) {
    ScriptObject* function_prototype = StandardPrototype(global, StandardClass::kFunction);
    for (size_t i = 0; i < count; ++i) {
        const NativeFunctionEntry& entry = entries[i];
        ScriptValue value;
        if (entry.routine) {
            // The null construct routine makes "new" on a library method report a type error.
            NativeFunction* function = NewNativeFunction(global, function_prototype, entry.routine, nullptr,
                                                         entry.name, entry.length, entry.magic);
            function->quick_routine = entry.quick;
            value = ScriptValue::Object(function);
        }
        // Runs for a null routine too, so the name exists on the object with the value undefined.
        object->PutName(Predefined(entry.name), value, object, kAttributeDontEnum);
    }
}

ScriptObject* NativeFunctionGlobal(ScriptObject* function) {
    if (HeaderCellType(*HeaderOfCell(function)) == CellType::kNativeFunction) {
        return static_cast<NativeFunction*>(function)->realm;
    }
    // Other cell types have no realm field, so the hidden property is asked; null is the answer
    // when it holds no object.
    ScriptValue global;
    function->GetName(Predefined(PredefinedName::kNativeGlobal), &global, function);
    return global.IsObject() ? global.AsObject() : nullptr;
}

}  // namespace velka
