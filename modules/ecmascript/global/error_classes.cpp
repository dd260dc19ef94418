/*
 * Builds script error objects and the prototypes behind them, with one table and one constructor
 * serving every kind. FillErrorPrototype stores a kind's constructor, name and default message on
 * its prototype, and ErrorConstructor later makes objects on the prototype that its magic selects.
 * The realm's constructor and prototype tables must hold their objects before a prototype is
 * filled.
 */
#include "ecmascript/global/error_classes.h"

#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

struct ErrorClass {
    const char* name;
    const char* default_message;
};

// Indexed by error kind, which is also the offset from StandardClass::kError, so this order must
// match that of the standard classes: kind 5 is TypeError here and the prototype at kError + 5.
constexpr ErrorClass kErrorClasses[] = {
    {"Error", "Generic error"},
    {"EvalError", "Use of eval as a value"},
    {"RangeError", "Illegal manipulation of array or string length"},
    {"ReferenceError", "Undefined variable or property"},
    {"SyntaxError", "Mis-constructed program text"},
    {"TypeError", "Incorrect value to a primitive operation"},
    {"URIError", "Generic error in a URI"},
    {"MemoryError", "Object too large"},
};

void PutHidden(ScriptObject* object, PredefinedName name, ScriptValue value) {
    object->PutName(Predefined(name), value, object, kAttributeDontEnum);
}

}  // namespace

int ErrorConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    ScriptObject* realm = CurrentContext()->GlobalObject();
    ScriptObject* error = NewObject(ErrorPrototypeOfKind(realm, magic), ClassId::kError);
    // With no argument the object gets no message of its own, and a lookup falls through to the
    // prototype's default. An explicit undefined still counts as an argument and is stored.
    if (caller_frame->stack_count > 0) {
        error->PutName(Predefined(PredefinedName::kMessage), caller_frame->stack_data[0], error, 0);
    }
    return Answer(own_frame, ScriptValue::Object(error));
}

int ErrorPrototypeToString(ScriptFrame*, ScriptFrame* own_frame, int) {
    ScriptObject* this_object = CurrentContext()->CurrentThis();
    StringValue* result = NewAsciiString("[");
    // A missing this and a null description both skip the middle part, leaving just the brackets.
    if (StringValue* description = this_object ? DescribeError(this_object) : nullptr) {
        result = AppendString(result, description, -1);
    }
    result = AppendAscii(result, "]", 1);
    return Answer(own_frame, ScriptValue::String(result));
}

void FillErrorPrototype(ScriptObject* global, int kind) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    int which = static_cast<int>(StandardClass::kError) + kind;
    ScriptObject* prototype = realm->prototypes[which];
    PutHidden(prototype, PredefinedName::kConstructor, ScriptValue::Object(realm->constructors[which]));
    PutHidden(prototype, PredefinedName::kName, ScriptValue::String(NewAsciiString(kErrorClasses[kind].name)));
    PutHidden(prototype, PredefinedName::kMessage,
              ScriptValue::String(NewAsciiString(kErrorClasses[kind].default_message)));
    if (kind == 0) {
        static constexpr NativeFunctionEntry kToString[] = {{PredefinedName::kToString, ErrorPrototypeToString, 0, 0}};
        InstallNativeFunctions(prototype, global, kToString, 1);
    }
}

}  // namespace velka
