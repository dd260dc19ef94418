/*
 * Reads and writes the length property and turns lengths and positions into unsigned indexes for
 * the array methods. Converting an object needs a frame of its own, so the method returns the word
 * it is given and calls again with the same slots when resumed.
 */
#include "ecmascript/builtins/array/array_elements.h"

#include <algorithm>
#include <cmath>

#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

ScriptValue GetLengthValue(ScriptObject* object) {
    ScriptValue length;
    object->GetName(Predefined(PredefinedName::kLength), &length, object);
    return length;
}

int NumbersInPlace(ScriptFrame* own_frame, uint32_t count) {
    uint32_t slot = 0;
    if (own_frame->resume > 0) {
        if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
        // Resume word 2 means that the primitive on top of the stack belongs in slot 1. Earlier
        // slots hold numbers already and are not converted again.
        slot = own_frame->resume - 1;
        own_frame->stack_data[slot] = PrimitiveToNumber(own_frame->Pop());
        ++slot;
    }
    for (; slot < count; ++slot) {
        ScriptValue& value = own_frame->stack_data[slot];
        if (value.IsObject()) {
            CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(
                static_cast<int32_t>(slot));
            return static_cast<int>(slot + 1);
        }
        value = PrimitiveToNumber(value);
    }
    return 0;
}

int ReadLengthStep(ScriptFrame* own_frame) {
    if (own_frame->resume == 0) own_frame->Push(GetLengthValue(CurrentContext()->CurrentThis()));
    return NumbersInPlace(own_frame, 1);
}

uint32_t LengthIndex(double length) {
    return ValueToUint32(ScriptValue::Number(length));
}

uint32_t ArrayLengthIndex(ScriptObject* array) {
    return LengthIndex(PrimitiveToNumber(GetLengthValue(array)).AsNumber());
}

PutAnswer WriteArrayLength(ScriptObject* object, double length) {
    return object->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(length), object, 0);
}

uint32_t RelativePosition(ScriptValue position, uint32_t length) {
    double integer = NumberToInteger(PrimitiveToNumber(position)).AsNumber();
    // For length 5, position -2 gives 3, -9 gives 0 and 7 gives 5.
    if (integer < 0) integer = std::max(0.0, length + integer);
    return static_cast<uint32_t>(std::min<double>(integer, length));
}

}  // namespace velka
