/*
 * Implements the Object constructor and the methods of Object.prototype, and installs them in a
 * realm. The methods work on the current this and leave their result on their own frame. Those
 * that must turn an object into a string may be suspended: they return a state to the engine and
 * are entered again once the conversion has run.
 */
#include "ecmascript/builtins/object/object_library.h"

#include <cmath>
#include <iterator>

#include "ecmascript/builtins/object/standard_class_setup.h"
#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

int ObjectPrototypeToString(ScriptFrame*, ScriptFrame* own_frame, int) {
    ScriptObject* target = CurrentThis()->ResolveTarget();
    const char* name = target->GetClassName();
    // A class without a name is shown as "Object"; a class named Array gives "[object Array]".
    StringValue* text = AppendAscii(NewAsciiString("[object "), name ? name : "Object", -1);
    return Answer(own_frame, ScriptValue::String(AppendAscii(text, "]", 1)));
}

int ObjectPrototypeToLocaleString(ScriptFrame*, ScriptFrame* own_frame, int) {
    int state = ToStringStep(ScriptValue::Object(CurrentThis()), own_frame);
    // A finished conversion is reported as an ordinary return; other states, such as a pending or
    // failed conversion, pass through unchanged.
    return state == kFrameDoneValue ? kFrameReturned : state;
}

int ObjectPrototypeValueOf(ScriptFrame*, ScriptFrame* own_frame, int) {
    return Answer(own_frame, ScriptValue::Object(CurrentThis()));
}

int ObjectPrototypeHasProperty(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    // Runs in up to two passes. The first pushes the key and, if it is an object, starts a frame
    // that converts it to a string and returns 1. The second finds resume set and continues below,
    // or passes on the status if the conversion failed.
    if (own_frame->resume == 0) {
        ScriptValue key = Argument(caller_frame, 0);
        own_frame->Push(key);
        if (key.IsObject()) {
            CurrentContext()->PushFrame(FrameKind::kPrimitiveString, nullptr)->SetTargetNumber(0);
            return 1;
        }
    } else if (!IsNormalCompletion(own_frame->status)) {
        return own_frame->status;
    }
    // The key, or its primitive that the conversion pushed above it.
    ScriptValue key = own_frame->Top();
    ScriptObject* object = CurrentThis();
    unsigned attributes;
    // A number equal to its own int32 form is looked up as an index, so 3 needs no text. 1.5 and
    // 3000000000, which wraps to -1294967296, differ from that form and are looked up by their
    // text.
    if (key.IsNumber() && static_cast<double>(ValueToInt32(key)) == key.AsNumber()) {
        attributes = object->GetIndexAttributes(static_cast<uint32_t>(ValueToInt32(key)));
    } else {
        StringValue* text = PrimitiveToString(key).AsString();
        attributes = object->GetNameAttributes(InternName(StringChars(text), text->length));
    }
    // Both methods need the property to be present; propertyIsEnumerable also refuses one marked
    // DontEnum.
    bool result = (attributes & kAttributesPresent) != 0 && !(magic == kMagicPropertyIsEnumerable && (attributes & kAttributeDontEnum));
    return Answer(own_frame, ScriptValue::Boolean(result));
}

int ObjectPrototypeIsPrototypeOf(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ScriptValue value = Argument(caller_frame, 0);
    bool result = false;
    if (value.IsObject()) {
        ScriptObject* self = CurrentThis();
        // Starts at the value's prototype, not the value, so an object is not its own prototype.
        // The walk relies on the chain ending in null.
        for (ScriptObject* link = value.AsObject()->prototype; link && !result; link = link->prototype) {
            result = link == self;
        }
    }
    return Answer(own_frame, ScriptValue::Boolean(result));
}

int ObjectConstruct(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    ScriptValue value = Argument(caller_frame, 0);
    ScriptObject* realm = CurrentRealm();
    ScriptObject* result = PrimitiveToObject(realm, value);
    // When the argument yields no object, the result is a new empty one with the realm's Object
    // prototype.
    if (!result) result = NewObject(StandardPrototype(realm, StandardClass::kObject), ClassId::kObject);
    return Answer(own_frame, ScriptValue::Object(result));
}

void InstallObjectLibrary(ScriptGlobalObject* global) {
    ScriptObject* prototype = EnsureStandardPrototype(global, StandardClass::kObject, ClassId::kObject);
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, ObjectPrototypeToString, 0, 0},
        {PredefinedName::kToLocaleString, ObjectPrototypeToLocaleString, 0, 0},
        {PredefinedName::kValueOf, ObjectPrototypeValueOf, 0, 0},
        {PredefinedName::kHasOwnProperty, ObjectPrototypeHasProperty, 1, kMagicHasOwnProperty},
        {PredefinedName::kIsPrototypeOf, ObjectPrototypeIsPrototypeOf, 1, 0},
        {PredefinedName::kPropertyIsEnumerable, ObjectPrototypeHasProperty, 1, kMagicPropertyIsEnumerable},
    };
    InstallNativeFunctions(prototype, global, kMethods, std::size(kMethods));
    // The same routine is passed twice, so calling Object and constructing it behave alike.
    InstallStandardConstructor(global, StandardClass::kObject, ObjectConstruct, ObjectConstruct,
                               PredefinedName::kObject, 1);
}

}  // namespace velka
