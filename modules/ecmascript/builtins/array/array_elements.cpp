#include "ecmascript/builtins/array/array_elements.h"

#include <cmath>

#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

double ReadArrayLength(ScriptObject* object) {
    ScriptValue length;
    object->GetName(Predefined(PredefinedName::kLength), &length, object);
    if (length.IsObject()) return 0;
    return PrimitiveToNumber(length).AsNumber();
}

uint32_t ReadArrayLengthIndex(ScriptObject* object) {
    double length = std::trunc(ReadArrayLength(object));
    if (!(length > 0)) return 0;
    return length >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(length);
}

void WriteArrayLength(ScriptObject* object, double length) {
    object->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(length), object, 0);
}

uint32_t RelativePosition(ScriptValue position, uint32_t length) {
    double integer = NumberToInteger(PrimitiveToNumber(position)).AsNumber();
    if (integer < 0) integer = std::max(0.0, length + integer);
    return static_cast<uint32_t>(std::min<double>(integer, length));
}

}  // namespace velka
