/*
 * Provides the script Boolean: called as a function it answers a primitive, called with new it
 * answers a wrapper object, and toString and valueOf read the primitive back out of such an
 * object. InstallBooleanLibrary prepares the prototype first, then hangs the methods on it and
 * registers both forms of the constructor.
 */
#include "ecmascript/builtins/boolean/boolean_library.h"

#include <iterator>

#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {

bool ArgumentTruth(ScriptFrame* caller_frame) {
    return PrimitiveToBoolean(Argument(caller_frame, 0)).AsBoolean();
}

}  // namespace

// Serves both methods, with magic choosing the answer and the error text. The class id is checked
// before the primitive value is read, so a this object of another class gets a TypeError.
int BooleanPrototypeMethod(ScriptFrame*, ScriptFrame* own_frame, int magic) {
    ScriptObject* self = CurrentContext()->CurrentThis();
    if (self->GetClassId() != static_cast<unsigned>(ClassId::kBoolean)) {
        return ReportRuntimeError(own_frame, kTypeError, magic == kMagicBooleanToString ? kTextBooleanToString : kTextBooleanValueOf);
    }
    ScriptValue value = GetPrimitiveValue(self);
    return Answer(own_frame, magic == kMagicBooleanToString ? PrimitiveToString(value) : value);
}

// Converts without making an object, unlike BooleanConstruct, which wraps the same truth value.
int BooleanCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    return Answer(own_frame, ScriptValue::Boolean(ArgumentTruth(caller_frame)));
}

int BooleanConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    return Answer(own_frame, ScriptValue::Object(PrimitiveToObject(CurrentRealm(), ScriptValue::Boolean(ArgumentTruth(caller_frame)))));
}

void InstallBooleanLibrary(ScriptGlobalObject* global) {
    ScriptObject* prototype = EnsureStandardPrototype(global, StandardClass::kBoolean, ClassId::kBoolean);
    // The prototype has the Boolean class id and a primitive value of its own, so it passes the
    // methods' class check itself: Boolean.prototype.valueOf() answers false.
    prototype->PutName(Predefined(PredefinedName::kPrimitiveValue), ScriptValue::Boolean(false), prototype,
                       kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly);
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, BooleanPrototypeMethod, 0, kMagicBooleanToString},
        {PredefinedName::kValueOf, BooleanPrototypeMethod, 0, kMagicBooleanValueOf},
    };
    InstallNativeFunctions(prototype, global, kMethods, std::size(kMethods));
    InstallStandardConstructor(global, StandardClass::kBoolean, BooleanCall, BooleanConstruct,
                               PredefinedName::kBoolean, 1);
}

}  // namespace velka
