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
    const char* defaultMessage;
};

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

int ErrorConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    ScriptObject* realm = CurrentContext()->GlobalObject();
    ScriptObject* error = NewObject(ErrorPrototypeOfKind(realm, magic), ClassId::kError);
    if (callerFrame->stackCount > 0) {
        error->PutName(Predefined(PredefinedName::kMessage), callerFrame->stackData[0], error, 0);
    }
    return Answer(ownFrame, ScriptValue::Object(error));
}

int ErrorPrototypeToString(ScriptFrame*, ScriptFrame* ownFrame, int) {
    ScriptObject* thisObject = CurrentContext()->CurrentThis();
    StringValue* result = NewAsciiString("[");
    if (StringValue* description = thisObject ? DescribeError(thisObject) : nullptr) {
        result = AppendString(result, description, -1);
    }
    result = AppendAscii(result, "]", 1);
    return Answer(ownFrame, ScriptValue::String(result));
}

void FillErrorPrototype(ScriptObject* global, int kind) {
    ScriptGlobalObject* realm = AsGlobalObject(global);
    int which = static_cast<int>(StandardClass::kError) + kind;
    ScriptObject* prototype = realm->prototypes[which];
    PutHidden(prototype, PredefinedName::kConstructor, ScriptValue::Object(realm->constructors[which]));
    PutHidden(prototype, PredefinedName::kName, ScriptValue::String(NewAsciiString(kErrorClasses[kind].name)));
    PutHidden(prototype, PredefinedName::kMessage,
              ScriptValue::String(NewAsciiString(kErrorClasses[kind].defaultMessage)));
    if (kind == 0) {
        static constexpr NativeFunctionEntry kToString[] = {{PredefinedName::kToString, ErrorPrototypeToString, 0, 0}};
        InstallNativeFunctions(prototype, global, kToString, 1);
    }
}

}  // namespace velka
