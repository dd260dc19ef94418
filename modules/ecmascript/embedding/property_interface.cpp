/*
 * Gives the embedder property access by name or by index on engine objects, converting between
 * host values and script values on the way. Names are interned first, and an index is turned into
 * its decimal text so that it lives in the same table as names. The host-backed flag in the
 * object's cell header decides the route: such objects are written in their own table, without
 * asking the host. Thrown statuses become return values.
 */
#include "ecmascript/embedding/property_interface.h"

#include <cstdio>
#include <string>

#include "ecmascript/engine/value_interface.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"

namespace velka {

namespace {

bool IsHostBacked(ScriptObject* object) {
    return (*HeaderOfCell(object) & kHeaderHostBacked) != 0;
}

InternedName* InternTerminated(const char16_t* name) {
    return InternName(name, std::char_traits<char16_t>::length(name));
}

// The largest index, 4294967295, has ten digits, so it fits the buffer with its terminator.
InternedName* InternIndex(uint32_t index) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", index);
    return InternAsciiName(text);
}

}  // namespace

int EsGetProperty(ScriptObject* object, const char16_t* name, HostValue* out) {
    try {
        ScriptValue value;
        if (object->GetName(InternTerminated(name), &value, object) != GetAnswer::kFound) return kPropertyAbsent;
        // A null out asks only whether the property exists. A string handed out is borrowed and
        // lasts until the next call into the engine.
        if (out) EsScriptToHostValue(value, out);
        return kPropertyFound;
    } catch (int status) {
        return status;
    }
}

int EsPutProperty(ScriptObject* object, const char16_t* name, const HostValue& value, unsigned attributes) {
    try {
        InternedName* interned = InternTerminated(name);
        ScriptValue converted;
        EsHostToScriptValue(value, &converted);
        if (IsHostBacked(object)) {
            // The qualified call picks the base class's PutName even if the object's class
            // overrides it, which keeps the value in the object's own table.
            object->ScriptObject::PutName(interned, converted, object, attributes | kAttributeOverwrite);
        } else {
            (void)object->PutName(interned, converted, object, 0);
        }
        return 0;
    } catch (int status) {
        return status == -2 ? -2 : -1;
    }
}

int EsGetIndex(ScriptObject* object, uint32_t index, HostValue* out) {
    if (!IsHostBacked(object)) return kPropertyAbsent;
    try {
        PropertySlot slot;
        // Looks only in the object's own table, so a value stored under the same index on a
        // prototype is not found.
        if (!object->properties.FindName(InternIndex(index), &slot)) return kPropertyAbsent;
        if (out) EsScriptToHostValue(slot.Value(), out);
        return kPropertyFound;
    } catch (int) {
        return kPropertyAbsent;
    }
}

IndexPutAnswer EsPutIndex(ScriptObject* object, uint32_t index, const HostValue& value) {
    if (!IsHostBacked(object)) return IndexPutAnswer::kStored;
    try {
        ScriptValue converted;
        EsHostToScriptValue(value, &converted);
        (void)object->ScriptObject::PutName(InternIndex(index), converted, object, kAttributeDontEnum);
        return IndexPutAnswer::kStored;
    } catch (int) {
        // Any thrown status is answered as kNoMemory, whatever its value.
        return IndexPutAnswer::kNoMemory;
    }
}

}  // namespace velka
