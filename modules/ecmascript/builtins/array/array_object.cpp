#include "ecmascript/builtins/array/array_object.h"

#include <cmath>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {

constexpr uint32_t kNotAnElementIndex = 4294967295u;

InternedName* LengthName() {
    return Predefined(PredefinedName::kLength);
}

}  // namespace

PutAnswer ArrayObject::PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    attributes &= ~kAttributeOverwrite;
    // 2^32 - 1 is a property name but not an element: it leaves the length.
    if (index == kNotAnElementIndex) return ScriptObject::PutIndex(index, value, receiver, attributes);
    // An element above every present one (an array filled from its start,
    // or grown past its end) is appended without a search.
    if (properties.AppendIndex(index, attributes, value)) {
        if (index >= length) StoreLength(index + 1);
        return PutAnswer::kDone;
    }
    if (index >= length) {
        // Every element lies below the length: only 2^32 - 1 lies above
        // this new one.
        ScriptObject::PutIndex(index, value, receiver, attributes);
        StoreLength(index + 1);
        return PutAnswer::kDone;
    }
    return ScriptObject::PutIndex(index, value, receiver, attributes);
}

PutAnswer ArrayObject::PutName(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    if (name != LengthName()) return ScriptObject::PutName(name, value, receiver, attributes);
    if (value.IsObject()) return PutAnswer::kNeedsNumber;
    double number = PrimitiveToNumber(value).AsNumber();
    if (!(number >= 0 && number <= 4294967295.0) || std::trunc(number) != number) return PutAnswer::kBadLength;
    SetLength(static_cast<uint32_t>(number));
    return PutAnswer::kDone;
}

void ArrayObject::SetLength(uint32_t new_length) {
    if (new_length < length) {
        // 2^32 - 1 is kept among the indices, above every element, but it
        // is no element: a shorter length leaves it.
        PropertySlot above;
        bool keep = properties.FindIndex(kNotAnElementIndex, &above);
        ScriptValue kept_value = keep ? above.Value() : ScriptValue::Undefined();
        unsigned kept_attributes = keep ? above.Attributes() : 0;
        properties.RemoveIndicesFrom(new_length);
        if (keep) properties.AppendIndex(kNotAnElementIndex, kept_attributes, kept_value);
    }
    StoreLength(new_length);
}

void ArrayObject::StoreLength(uint32_t new_length) {
    length = new_length;
    ScriptValue value = ScriptValue::Number(static_cast<double>(length));
    // "length" is the array's first name: it was added when the array was
    // made, so it mostly stands at the table's first place.
    PropertySlot slot;
    if (properties.FindNameAtPlace(LengthName(), 0, &slot) ||
        (properties.NameAt(0, &slot) && slot.segment->Name(slot.slot) == LengthName())) {
        slot.segment->SetValue(slot.slot, value);
        return;
    }
    ScriptObject::PutName(LengthName(), value, this, kAttributeDontEnum | kAttributeDontDelete);
}

ArrayObject* NewArrayObject(ScriptObject* prototype) {
    void* cell = AllocateCell(sizeof(ArrayObject), CellType::kObject, static_cast<unsigned>(ClassId::kArray));
    auto* array = new (cell) ArrayObject(prototype);
    array->ScriptObject::PutName(LengthName(), ScriptValue::Number(0), array,
                                 kAttributeDontEnum | kAttributeDontDelete);
    return array;
}

ArrayObject* AsArrayObject(ScriptObject* object) {
    return object ? dynamic_cast<ArrayObject*>(object) : nullptr;
}

}  // namespace velka
