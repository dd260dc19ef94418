/*
 * Builds the script-visible library on a fresh global object. SetUpStandardLibrary works in stages
 * that lean on each other: prototypes go into the global's slots first, constructors are then made
 * from those slots, members are installed on both, and at the end the constructors get their
 * global names. One table, kConstructors, drives the constructor stages, and its order matters.
 * The embedder's extension is a single pointer shared by the globals set up after it is stored.
 */
#include "ecmascript/global/standard_library.h"

#include "ecmascript/builtins/array/array_library.h"
#include "ecmascript/builtins/boolean/boolean_library.h"
#include "ecmascript/builtins/date/date_object.h"
#include "ecmascript/builtins/math/math_object.h"
#include "ecmascript/builtins/number/number_object.h"
#include "ecmascript/builtins/object/object_library.h"
#include "ecmascript/builtins/regexp/regexp_library.h"
#include "ecmascript/builtins/string/string_library.h"
#include "ecmascript/builtins/string/string_regexp_methods.h"
#include "ecmascript/embedding/global_extension.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/function_constructor.h"
#include "ecmascript/functions/function_prototype.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/error_classes.h"
#include "ecmascript/global/global_functions.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/script_frame.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Null means no extension; the set-up then skips the call.
GlobalObjectExtension GlobalInstalledExtension = nullptr;

// The routine behind the function prototype, which is itself callable and answers undefined
// whatever it is given.
int ReturnUndefined(ScriptFrame*, ScriptFrame* own_frame, int) {
    return Answer(own_frame, ScriptValue::Undefined());
}

// A prototype that is an object of its class holding a primitive value.
ScriptObject* NewValuePrototype(ScriptObject* object_prototype, ClassId class_id, ScriptValue value) {
    ScriptObject* prototype = NewObject(object_prototype, class_id);
    // The value is an ordinary property under a predefined name, with attributes that keep scripts
    // from listing, deleting or overwriting it.
    prototype->PutName(Predefined(PredefinedName::kPrimitiveValue), value, prototype,
                       kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly);
    return prototype;
}

// A standard constructor: its class, global name, routines, length and
// magic (the error kind for the error constructors). Object, Boolean, Array,
// String and RegExp are made by their own libraries.
struct ConstructorEntry {
    // Index of the class in both the prototypes and the constructors array of the global.
    StandardClass which;
    PredefinedName name;
    // Runs for a plain call, while construct runs for new; entries that name one routine twice use
    // it for both forms.
    NativeRoutine call;
    NativeRoutine construct;
    int length;
    int magic;
};

// The set-up walks this table three times. The error entries must stay behind the others, because
// the loop that sets the constructor properties stops at the first of them, and Date must stay in
// the table, because the Math name is put right after it.
constexpr ConstructorEntry kConstructors[] = {
    {StandardClass::kFunction, PredefinedName::kFunction, FunctionConstructor, FunctionConstructor, 1, 0},
    {StandardClass::kNumber, PredefinedName::kNumber, NumberCall, NumberConstruct, 1, 0},
    {StandardClass::kDate, PredefinedName::kDate, DateCall, DateConstruct, 7, 0},
    {StandardClass::kError, PredefinedName::kError, ErrorConstructor, ErrorConstructor, 1, kError},
    {StandardClass::kEvalError, PredefinedName::kEvalError, ErrorConstructor, ErrorConstructor, 1, kEvalError},
    {StandardClass::kRangeError, PredefinedName::kRangeError, ErrorConstructor, ErrorConstructor, 1, kRangeError},
    {StandardClass::kReferenceError, PredefinedName::kReferenceError, ErrorConstructor, ErrorConstructor, 1, kReferenceError},
    {StandardClass::kSyntaxError, PredefinedName::kSyntaxError, ErrorConstructor, ErrorConstructor, 1, kSyntaxError},
    {StandardClass::kTypeError, PredefinedName::kTypeError, ErrorConstructor, ErrorConstructor, 1, kTypeError},
    {StandardClass::kURIError, PredefinedName::kURIError, ErrorConstructor, ErrorConstructor, 1, kURIError},
    {StandardClass::kMemoryError, PredefinedName::kMemoryError, ErrorConstructor, ErrorConstructor, 1, kMemoryError},
};

// Kinds run from 0, the plain Error, up to kMemoryError, so the count is one more than the last
// kind.
constexpr int kErrorKinds = kMemoryError + 1;

// The qualified call binds to ScriptObject's own PutName, whatever a derived class overrides, so
// the library's names do not take the host proxy's route.
void PutGlobal(ScriptGlobalObject* global, PredefinedName name, ScriptValue value, unsigned attributes) {
    global->ScriptObject::PutName(Predefined(name), value, global, attributes);
}

}  // namespace

// Replaces the earlier extension and affects just the globals set up afterwards; null switches it
// off.
void SetGlobalObjectExtension(GlobalObjectExtension extension) {
    GlobalInstalledExtension = extension;
}

// Expects a global whose slots are still empty. The order of the steps is part of the contract: a
// later step reads slots that an earlier one filled, and moving one up would hand it null.
void SetUpStandardLibrary(ScriptGlobalObject* global) {
    // Returns a reference to the slot, so the same helper serves for storing a prototype and for
    // reading it back.
    auto prototype_of = [global](StandardClass which) -> ScriptObject*& {
        return global->prototypes[static_cast<int>(which)];
    };
    // The root of the prototype chains: it has no prototype of its own, and the global object
    // itself inherits from it.
    ScriptObject* object_prototype = NewObject(nullptr, ClassId::kObject);
    prototype_of(StandardClass::kObject) = object_prototype;
    global->prototype = object_prototype;
    // The function prototype is a native function rather than a plain object; it has no construct
    // routine, no name and length 0.
    prototype_of(StandardClass::kFunction) =
        NewNativeFunction(global, object_prototype, ReturnUndefined, nullptr, PredefinedName::kNone, 0, 0);

    const ScriptEngineState& state = EngineState();
    prototype_of(StandardClass::kNumber) = NewValuePrototype(object_prototype, ClassId::kNumber, ScriptValue::Number(0));
    // The Date prototype holds NaN as its time value, where the Number prototype holds 0.
    prototype_of(StandardClass::kDate) =
        NewValuePrototype(object_prototype, ClassId::kDate, ScriptValue::Number(state.nan_value));

    ScriptObject* error_prototype = NewObject(object_prototype, ClassId::kError);
    prototype_of(StandardClass::kError) = error_prototype;
    // Kind 0 is already in place, so the loop starts at 1. Kind 1 goes to slot 8 + 1 = 9,
    // kEvalError. The specific prototypes inherit from the Error prototype, so what is put there
    // is visible through all of them.
    for (int kind = 1; kind < kErrorKinds; ++kind) {
        prototype_of(static_cast<StandardClass>(static_cast<int>(StandardClass::kError) + kind)) =
            NewObject(error_prototype, ClassId::kError);
    }

    // The prototype slots of all the table's classes are filled by now, as each constructor takes
    // its prototype from there.
    for (const ConstructorEntry& entry : kConstructors) {
        global->constructors[static_cast<int>(entry.which)] = NewNativeConstructor(
            global, prototype_of(entry.which), entry.call, entry.construct, entry.name, entry.length, entry.magic);
    }
    global->math = NewMathObject(global, object_prototype);

    // Each prototype starts with its constructor.
    for (const ConstructorEntry& entry : kConstructors) {
        // Leaves after Function, Number and Date. This is a break and not a skip, so an entry
        // added behind the errors would get no constructor property here.
        if (entry.which >= StandardClass::kError) break;
        ScriptObject* prototype = prototype_of(entry.which);
        prototype->PutName(Predefined(PredefinedName::kConstructor),
                           ScriptValue::Object(global->constructors[static_cast<int>(entry.which)]), prototype,
                           kAttributeDontEnum);
    }
    InstallFunctionPrototype(prototype_of(StandardClass::kFunction),
                             global->constructors[static_cast<int>(StandardClass::kFunction)]);
    InstallNumber(global, prototype_of(StandardClass::kNumber),
                  global->constructors[static_cast<int>(StandardClass::kNumber)]);
    InstallDate(global, prototype_of(StandardClass::kDate), global->constructors[static_cast<int>(StandardClass::kDate)]);
    // Starts at 0, so the plain Error prototype is filled as well as the specific ones.
    for (int kind = 0; kind < kErrorKinds; ++kind) FillErrorPrototype(global, kind);

    // The constants are hidden from enumeration and cannot be deleted, but they are not read-only.
    const unsigned fixed = kAttributeDontEnum | kAttributeDontDelete;
    PutGlobal(global, PredefinedName::kNaN, ScriptValue::Number(state.nan_value), fixed);
    PutGlobal(global, PredefinedName::kInfinity, ScriptValue::Number(state.positive_infinity), fixed);
    PutGlobal(global, PredefinedName::kUndefined, ScriptValue::Undefined(), fixed);
    InstallGlobalFunctions(global);
    // Runs after the built-in functions are in place, but before the constructors get their global
    // names, so a name put here that matches a constructor is put again below.
    if (GlobalInstalledExtension) GlobalInstalledExtension(global);
    // The built-in eval function is marked for the interpreter's direct-eval test.
    ScriptValue eval;
    // Looked up after the extension has run, so the mark goes on the object that the name holds at
    // this point. Without such a name nothing is marked.
    if (global->ScriptObject::GetName(Predefined(PredefinedName::kEval), &eval, global) == GetAnswer::kFound) {
        *HeaderOfCell(eval.AsObject()) |= kHeaderEvalFunction;
    }

    for (const ConstructorEntry& entry : kConstructors) {
        PutGlobal(global, entry.name, ScriptValue::Object(global->constructors[static_cast<int>(entry.which)]),
                  kAttributeDontEnum);
        // Math has no table entry, since it is not a constructor; this places its name between
        // Date and Error.
        if (entry.which == StandardClass::kDate) {
            PutGlobal(global, PredefinedName::kMath, ScriptValue::Object(global->math), kAttributeDontEnum);
        }
    }
    // Comes last because these libraries build on the prototypes made above; the steps before this
    // one store no constructor for Object.
    InstallObjectLibraries(global);
}

void InstallObjectLibraries(ScriptGlobalObject* global) {
    InstallObjectLibrary(global);
    InstallBooleanLibrary(global);
    InstallArrayLibrary(global);
    InstallStringLibrary(global);
    InstallRegExpLibrary(global);
    InstallStringRegExpMethods(global);
}

// The global is handed out after the whole set-up, so a caller does not see it half filled.
ScriptGlobalObject* CreateScriptGlobalObject(const char* class_name) {
    ScriptGlobalObject* global = NewScriptGlobalObject(class_name);
    SetUpStandardLibrary(global);
    return global;
}

}  // namespace velka
