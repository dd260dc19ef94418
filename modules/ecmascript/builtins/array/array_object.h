#pragma once

#include <cstdint>

#include "ecmascript/objects/script_object.h"

namespace velka {

// The engine's Array (class id Array): an ordinary object whose own
// "length" property (DontEnum, DontDelete) follows its indexed properties.
// Every element index stays below the length.
class ArrayObject : public ScriptObject {
public:
    explicit ArrayObject(ScriptObject* prototype) : ScriptObject(prototype) {}

    PutAnswer PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;
    // A put of "length" answers kNeedsNumber for an object value and
    // kBadLength for a number that is no length.
    PutAnswer PutName(InternedName* name, ScriptValue value, ScriptObject* receiver, unsigned attributes) override;

    // Sets the length from an integer: drops the elements at or above it.
    void SetLength(uint32_t new_length);

    uint32_t length = 0;

private:
    // Sets the length and its property, with no element dropped.
    void StoreLength(uint32_t new_length);
};

// An empty array (length 0) with the prototype; out of memory throws -2.
ArrayObject* NewArrayObject(ScriptObject* prototype);

// The object as an array, or null when it is not one.
ArrayObject* AsArrayObject(ScriptObject* object);

}  // namespace velka
