/*
 * Creates an error object on the prototype of its kind and puts on it just the details the caller
 * has.
 */
#include "ecmascript/objects/error_object.h"

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

ScriptObject* NewErrorObject(ScriptObject* global, int kind, StringValue* message, int32_t line) {
    ScriptObject* error = NewObject(ErrorPrototypeOfKind(global, kind), ClassId::kError);
    if (message) error->PutName(Predefined(PredefinedName::kMessage), ScriptValue::String(message), error, 0);
    if (line != -1) {
        error->PutName(Predefined(PredefinedName::kSourceLocation), ScriptValue::Number(line), error, 0);
    }
    return error;
}

}  // namespace velka
