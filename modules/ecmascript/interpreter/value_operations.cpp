/*
 * Adds, compares, tests and converts script values for the interpreter, choosing the path by each
 * value's tag and keeping no state between calls. Addition and ordering look for strings first and
 * fall back to numbers, while strict equality, typeof and the type tests also take objects as they
 * are. ToPropertyKey relies on TextIsArrayIndex so that the number 7 and the text "7" end up as
 * the same numeric key.
 */
#include "ecmascript/interpreter/value_operations.h"

#include <cmath>
#include <cstdint>

#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Class ids of the type tests 1 to 10.
constexpr ClassId kTestClasses[] = {
    ClassId::kNone,    ClassId::kRegExp, ClassId::kString, ClassId::kBoolean, ClassId::kNumber, ClassId::kObject,
    ClassId::kFunction, ClassId::kArray, ClassId::kDate,   ClassId::kError,   ClassId::kMath,
};

}  // namespace

// One string operand is enough to choose concatenation, so "1" + 2 gives "12", while null + 1 goes
// through the numbers and gives 1.
ScriptValue AddValues(ScriptValue a, ScriptValue b) {
    if (a.IsString() || b.IsString()) {
        StringValue* left = a.IsString() ? a.AsString() : PrimitiveToString(a).AsString();
        StringValue* right = b.IsString() ? b.AsString() : PrimitiveToString(b).AsString();
        return ScriptValue::String(ConcatStrings(left, right));
    }
    return ScriptValue::Number(PrimitiveToNumber(a).AsNumber() + PrimitiveToNumber(b).AsNumber());
}

bool LessThan(ScriptValue a, ScriptValue b, bool or_equal) {
    if (a.IsString() && b.IsString()) {
        int order = CompareStrings(a.AsString(), b.AsString());
        return or_equal ? order <= 0 : order < 0;
    }
    // A mixed pair is compared by number, so "10" < 9 is false although "1" sorts before "9". With
    // a NaN on either side both forms are false, so a <= b can't be computed as the negation of b
    // < a.
    double x = PrimitiveToNumber(a).AsNumber();
    double y = PrimitiveToNumber(b).AsNumber();
    return or_equal ? x <= y : x < y;
}

bool StrictEquals(ScriptValue a, ScriptValue b) {
    if (a.tag != b.tag) return false;
    switch (a.tag) {
        case ValueTag::kUndefined:
        case ValueTag::kNull:
            return true;
        case ValueTag::kBoolean:
            return a.AsBoolean() == b.AsBoolean();
        case ValueTag::kNumber:
            // Comparing as doubles makes NaN unequal to itself and +0 equal to -0.
            return a.AsNumber() == b.AsNumber();
        case ValueTag::kString:
            return StringsEqual(a.AsString(), b.AsString());
        case ValueTag::kObject:
            return a.payload == b.payload;
        default:
            return false;
    }
}

ScriptValue TypeOfValue(ScriptValue value) {
    const char* name;
    switch (value.tag) {
        case ValueTag::kNull:
            name = "object";
            break;
        case ValueTag::kBoolean:
            name = "boolean";
            break;
        case ValueTag::kNumber:
            name = "number";
            break;
        case ValueTag::kString:
            name = "string";
            break;
        case ValueTag::kObject:
            name = value.AsObject() && value.AsObject()->GetClassId() == static_cast<unsigned>(ClassId::kFunction)
                       ? "function"
                       : "object";
            break;
        default:
            name = "undefined";
            break;
    }
    return ScriptValue::String(NewAsciiString(name));
}

bool PassesOtherTypeTest(ScriptValue value, int test) {
    switch (test) {
        case 11:
            return value.IsString();
        case 12:
            return value.IsBoolean();
        case 13:
            return value.IsNumber();
        case 14:
            return value.IsNull();
        case 15:
            return value.IsUndefined();
        default:
            // The table is indexed by the test number itself, so its entry 0 is just a filler and
            // the range check must come before the lookup.
            if (test < 1 || test > 10 || !value.IsObject() || !value.AsObject()) return false;
            return value.AsObject()->GetClassId() == static_cast<unsigned>(kTestClasses[test]);
    }
}

bool TextIsArrayIndex(const char16_t* chars, uint32_t length, uint32_t* index) {
    // Ten digits are the most a 32-bit index can have, and they can't overflow the 64-bit sum.
    // "4294967295" passes, "4294967296" fails the final range check, and "07" is refused while "0"
    // is accepted.
    if (length == 0 || length > 10 || (chars[0] == u'0' && length > 1)) return false;
    uint64_t value = 0;
    for (uint32_t i = 0; i < length; ++i) {
        if (chars[i] < u'0' || chars[i] > u'9') return false;
        value = value * 10 + (chars[i] - u'0');
    }
    if (value > UINT32_MAX) return false;
    *index = static_cast<uint32_t>(value);
    return true;
}

ScriptValue ToPropertyKey(ScriptValue value) {
    if (value.IsNumber()) {
        double number = value.AsNumber();
        // The round trip through 32 bits finds the index numbers: 4294967295 wraps to -1 and back
        // to itself and stays a number, whereas -1, 1.5 and NaN come back different and become
        // strings.
        auto integer = static_cast<uint32_t>(DoubleToInt32(number));
        if (static_cast<double>(integer) == number) return value;
        return PrimitiveToString(value);
    }
    if (value.IsString()) {
        uint32_t index;
        StringValue* string = value.AsString();
        if (TextIsArrayIndex(StringChars(string), string->length, &index)) return ScriptValue::Number(index);
        return value;
    }
    return PrimitiveToString(value);
}

}  // namespace velka
