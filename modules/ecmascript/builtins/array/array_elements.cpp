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

int NumbersInPlace(ScriptFrame* ownFrame, uint32_t count) {
    uint32_t slot = 0;
    if (ownFrame->resume > 0) {
        if (!IsNormalCompletion(ownFrame->status)) return ownFrame->status;
        slot = ownFrame->resume - 1;
        ownFrame->stackData[slot] = PrimitiveToNumber(ownFrame->Pop());
        ++slot;
    }
    for (; slot < count; ++slot) {
        ScriptValue& value = ownFrame->stackData[slot];
        if (value.IsObject()) {
            CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(
                static_cast<int32_t>(slot));
            return static_cast<int>(slot + 1);
        }
        value = PrimitiveToNumber(value);
    }
    return 0;
}

int ReadLengthStep(ScriptFrame* ownFrame) {
    if (ownFrame->resume == 0) ownFrame->Push(GetLengthValue(CurrentContext()->CurrentThis()));
    return NumbersInPlace(ownFrame, 1);
}

uint32_t LengthIndex(double length) {
    return ValueToUint32(ScriptValue::Number(length));
}

uint32_t ArrayLengthIndex(ScriptObject* array) {
    return LengthIndex(PrimitiveToNumber(GetLengthValue(array)).AsNumber());
}

int WriteArrayLength(ScriptObject* object, double length) {
    return object->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(length), object, 0);
}

uint32_t RelativePosition(ScriptValue position, uint32_t length) {
    double integer = NumberToInteger(PrimitiveToNumber(position)).AsNumber();
    if (integer < 0) integer = std::max(0.0, length + integer);
    return static_cast<uint32_t>(std::min<double>(integer, length));
}

}  // namespace velka
