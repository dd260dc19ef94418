/*
 * Decides whether a value is an instance of a function by looking for the function's current
 * "prototype" object among the value's prototypes.
 */
#include "ecmascript/functions/function_object.h"

#include "ecmascript/gc/cell_header.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

// The place of "prototype" in a script function's table.
constexpr uint32_t kPrototypePlace = 1;

}  // namespace

ScriptValue FunctionObject::PrototypeProperty() {
    InternedName* name = Predefined(PredefinedName::kPrototype);
    PropertySlot slot;
    // The fixed place is only a shortcut: if the name is not found there, or a host answers the
    // reads, the ordinary GetName below decides.
    if (!(*HeaderOfCell(this) & kHeaderHostBacked) && properties.FindNameAtPlace(name, kPrototypePlace, &slot)) {
        return slot.Value();
    }
    ScriptValue value;
    GetName(name, &value, this);
    return value;
}

InstanceAnswer FunctionObject::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return InstanceAnswer::kNotInstance;
    ScriptValue prototype_value = PrototypeProperty();
    if (!prototype_value.IsObject()) return InstanceAnswer::kUnanswered;
    // The walk starts at the value's prototype, not at the value, so a function's own prototype
    // object does not match itself.
    for (ScriptObject* link = value.AsObject()->prototype; link; link = link->prototype) {
        if (link == prototype_value.AsObject()) return InstanceAnswer::kInstance;
    }
    return InstanceAnswer::kNotInstance;
}

FunctionObject* AsFunctionObject(ScriptObject* object) {
    return dynamic_cast<FunctionObject*>(object);
}

}  // namespace velka
