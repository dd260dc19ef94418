/*
 * Wraps a boolean, number or string in a new object of the matching class: the tag picks the
 * prototype and the class id, and the value itself then goes into a locked own property.
 */
#include "ecmascript/objects/primitive_to_object.h"

#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

ScriptObject* PrimitiveToObject(ScriptObject* global, ScriptValue value) {
    StandardClass which;
    ClassId class_id;
    switch (value.tag) {
        case ValueTag::kObject:
            // The same object comes back, not a copy, so a caller that writes to the result
            // changes the original.
            return value.AsObject();
        case ValueTag::kBoolean:
            which = StandardClass::kBoolean;
            class_id = ClassId::kBoolean;
            break;
        case ValueTag::kNumber:
            which = StandardClass::kNumber;
            class_id = ClassId::kNumber;
            break;
        case ValueTag::kString:
            which = StandardClass::kString;
            class_id = ClassId::kString;
            break;
        default:
            // Undefined and null end here, before a wrapper is allocated.
            return nullptr;
    }
    // The wrapper is new: its properties are added without looking for them.
    ScriptObject* wrapper = NewObject(StandardPrototype(global, which), class_id);
    wrapper->properties.AddName(Predefined(PredefinedName::kPrimitiveValue),
                                kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly, value);
    // A String object also has its length as an own property.
    if (value.IsString()) {
        // The length is taken once, here; the wrapped value is ReadOnly too, so the two keep
        // matching.
        wrapper->properties.AddName(Predefined(PredefinedName::kLength),
                                    kAttributeDontEnum | kAttributeDontDelete | kAttributeReadOnly,
                                    ScriptValue::Number(value.AsString()->length));
    }
    return wrapper;
}

}  // namespace velka
