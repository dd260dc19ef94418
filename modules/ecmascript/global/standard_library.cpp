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

GlobalObjectExtension global_object_extension = nullptr;

int ReturnUndefined(ScriptFrame*, ScriptFrame* ownFrame, int) {
    return Answer(ownFrame, ScriptValue::Undefined());
}

// A prototype that is an object of its class holding a primitive value.
ScriptObject* NewValuePrototype(ScriptObject* objectPrototype, ClassId classId, ScriptValue value) {
    ScriptObject* prototype = NewObject(objectPrototype, classId);
    prototype->PutName(Predefined(PredefinedName::kPrimitiveValue), value, prototype,
                       kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly);
    return prototype;
}

// A standard constructor: its class, global name, routines, length and
// magic (the error kind for the error constructors). Object, Boolean, Array,
// String and RegExp are made by their own libraries.
struct ConstructorEntry {
    StandardClass which;
    PredefinedName name;
    NativeRoutine call;
    NativeRoutine construct;
    int length;
    int magic;
};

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

constexpr int kErrorKinds = kMemoryError + 1;

void PutGlobal(ScriptGlobalObject* global, PredefinedName name, ScriptValue value, unsigned attributes) {
    global->ScriptObject::PutName(Predefined(name), value, global, attributes);
}

}  // namespace

void SetGlobalObjectExtension(GlobalObjectExtension extension) {
    global_object_extension = extension;
}

void SetUpStandardLibrary(ScriptGlobalObject* global) {
    auto prototypeOf = [global](StandardClass which) -> ScriptObject*& {
        return global->prototypes[static_cast<int>(which)];
    };
    ScriptObject* objectPrototype = NewObject(nullptr, ClassId::kObject);
    prototypeOf(StandardClass::kObject) = objectPrototype;
    global->prototype = objectPrototype;
    prototypeOf(StandardClass::kFunction) =
        NewNativeFunction(global, objectPrototype, ReturnUndefined, nullptr, PredefinedName::kNone, 0, 0);

    const ScriptEngineState& state = EngineState();
    prototypeOf(StandardClass::kNumber) = NewValuePrototype(objectPrototype, ClassId::kNumber, ScriptValue::Number(0));
    prototypeOf(StandardClass::kDate) =
        NewValuePrototype(objectPrototype, ClassId::kDate, ScriptValue::Number(state.nanValue));

    ScriptObject* errorPrototype = NewObject(objectPrototype, ClassId::kError);
    prototypeOf(StandardClass::kError) = errorPrototype;
    for (int kind = 1; kind < kErrorKinds; ++kind) {
        prototypeOf(static_cast<StandardClass>(static_cast<int>(StandardClass::kError) + kind)) =
            NewObject(errorPrototype, ClassId::kError);
    }

    for (const ConstructorEntry& entry : kConstructors) {
        global->constructors[static_cast<int>(entry.which)] = NewNativeConstructor(
            global, prototypeOf(entry.which), entry.call, entry.construct, entry.name, entry.length, entry.magic);
    }
    global->math = NewMathObject(global, objectPrototype);

    // Each prototype starts with its constructor.
    for (const ConstructorEntry& entry : kConstructors) {
        if (entry.which >= StandardClass::kError) break;
        ScriptObject* prototype = prototypeOf(entry.which);
        prototype->PutName(Predefined(PredefinedName::kConstructor),
                           ScriptValue::Object(global->constructors[static_cast<int>(entry.which)]), prototype,
                           kAttributeDontEnum);
    }
    InstallFunctionPrototype(prototypeOf(StandardClass::kFunction),
                             global->constructors[static_cast<int>(StandardClass::kFunction)]);
    InstallNumber(global, prototypeOf(StandardClass::kNumber),
                  global->constructors[static_cast<int>(StandardClass::kNumber)]);
    InstallDate(global, prototypeOf(StandardClass::kDate), global->constructors[static_cast<int>(StandardClass::kDate)]);
    for (int kind = 0; kind < kErrorKinds; ++kind) FillErrorPrototype(global, kind);

    const unsigned fixed = kAttributeDontEnum | kAttributeDontDelete;
    PutGlobal(global, PredefinedName::kNaN, ScriptValue::Number(state.nanValue), fixed);
    PutGlobal(global, PredefinedName::kInfinity, ScriptValue::Number(state.positiveInfinity), fixed);
    PutGlobal(global, PredefinedName::kUndefined, ScriptValue::Undefined(), fixed);
    InstallGlobalFunctions(global);
    if (global_object_extension) global_object_extension(global);
    // The built-in eval function is marked for the interpreter's direct-eval test.
    ScriptValue eval;
    if (global->ScriptObject::GetName(Predefined(PredefinedName::kEval), &eval, global) == kPropertyFound) {
        *HeaderOfCell(eval.AsObject()) |= kHeaderEvalFunction;
    }

    for (const ConstructorEntry& entry : kConstructors) {
        PutGlobal(global, entry.name, ScriptValue::Object(global->constructors[static_cast<int>(entry.which)]),
                  kAttributeDontEnum);
        if (entry.which == StandardClass::kDate) {
            PutGlobal(global, PredefinedName::kMath, ScriptValue::Object(global->math), kAttributeDontEnum);
        }
    }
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

ScriptGlobalObject* CreateScriptGlobalObject(const char* className) {
    ScriptGlobalObject* global = NewScriptGlobalObject(className);
    SetUpStandardLibrary(global);
    return global;
}

}  // namespace velka
