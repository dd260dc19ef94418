/*
 * Looks a name up along the prototype chain; false leaves out untouched, when an object reads it
 * specially, while a name found nowhere succeeds as undefined.
 */
#include "ecmascript/interpreter/plain_property_read.h"

namespace velka {

bool ReadPlainProperty(ScriptObject* object, InternedName* name, ScriptValue* out) {
    for (; object; object = object->prototype) {
        if (!ReadsNamePlainly(object, name)) return false;
        PropertySlot slot;
        if (object->properties.FindName(name, &slot)) {
            *out = slot.Value();
            return true;
        }
    }
    *out = ScriptValue::Undefined();
    return true;
}

}  // namespace velka
