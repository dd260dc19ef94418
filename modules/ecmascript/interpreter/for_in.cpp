#include "ecmascript/interpreter/for_in.h"

#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

bool HasEnumerableName(ScriptObject* object) {
    InternedName* name;
    unsigned attributes;
    for (uint32_t n = 0; object->GetNameAt(n, &name, &attributes, nullptr); ++n) {
        if (!(attributes & kAttributeDontEnum)) return true;
    }
    return false;
}

// n when the object's own indexes are exactly 0 to n-1 (n at least 1) and
// nothing else along the chain enumerates; 0 otherwise.
uint32_t DenseIndexCount(ScriptObject* object) {
    uint32_t n = object->CountIndexes();
    if (n == 0) return 0;
    uint32_t first;
    uint32_t last;
    object->GetIndexAt(0, &first, nullptr, nullptr);
    object->GetIndexAt(n - 1, &last, nullptr, nullptr);
    if (first != 0 || last != n - 1) return 0;
    // Indexes that do not enumerate (the arguments object's aliases) need
    // the key list.
    for (uint32_t i = 0; i < n; ++i) {
        unsigned attributes;
        object->GetIndexAt(i, nullptr, &attributes, nullptr);
        if (attributes & kAttributeDontEnum) return 0;
    }
    for (ScriptObject* link = object->prototype; link; link = link->prototype) {
        if (link->CountIndexes() != 0) return 0;
    }
    for (ScriptObject* link = object; link; link = link->prototype) {
        if (HasEnumerableName(link)) return 0;
    }
    return n;
}

bool Collected(ScriptObject* keys, uint32_t count, ScriptValue key) {
    ScriptValue value;
    for (uint32_t i = 0; i < count; ++i) {
        keys->GetIndexAt(i, nullptr, nullptr, &value);
        if (value.tag != key.tag) continue;
        if (key.IsNumber() ? value.AsNumber() == key.AsNumber() : StringsEqual(value.AsString(), key.AsString())) {
            return true;
        }
    }
    return false;
}

void Collect(ScriptObject* keys, uint32_t* count, ScriptValue key) {
    if (Collected(keys, *count, key)) return;
    keys->PutIndex(*count, key, keys, 0);
    ++*count;
}

}  // namespace

ScriptValue EnumerateForIn(ScriptObject* object, ScriptObject* array_prototype) {
    if (uint32_t n = DenseIndexCount(object)) return ScriptValue::Number(n);
    ScriptObject* keys = NewObject(array_prototype, ClassId::kArray);
    uint32_t count = 0;
    for (ScriptObject* link = object; link; link = link->prototype) {
        uint32_t index;
        unsigned attributes;
        for (uint32_t n = 0; link->GetIndexAt(n, &index, &attributes, nullptr); ++n) {
            if (!(attributes & kAttributeDontEnum)) Collect(keys, &count, ScriptValue::Number(index));
        }
        InternedName* name;
        for (uint32_t n = 0; link->GetNameAt(n, &name, &attributes, nullptr); ++n) {
            if (!(attributes & kAttributeDontEnum)) Collect(keys, &count, ScriptValue::String(StringFromName(name)));
        }
    }
    return ScriptValue::Object(keys);
}

ScriptValue ForInKeyAt(ScriptValue enumeration, uint32_t i) {
    if (enumeration.IsNumber()) {
        return i < enumeration.AsNumber() ? ScriptValue::Number(i) : ScriptValue::Boolean(false);
    }
    ScriptValue key;
    if (enumeration.IsObject() && enumeration.AsObject()->GetIndexAt(i, nullptr, nullptr, &key)) return key;
    return ScriptValue::Boolean(false);
}

}  // namespace velka
