#pragma once

#include <cstdint>

#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/script_value.h"

namespace velka {

// Tests of operands and of the instruction that follows, shared by the
// instruction step and the fast loop.

// The conditional jumps are opcodes 1 to 4: forward ones odd, those on a
// true condition from 3 up.
static_assert(static_cast<int>(Opcode::kJumpIfFalse) == 1 && static_cast<int>(Opcode::kJumpBackIfFalse) == 2 &&
              static_cast<int>(Opcode::kJumpIfTrue) == 3 && static_cast<int>(Opcode::kJumpBackIfTrue) == 4);

inline bool IsConditionalJump(Opcode opcode) {
    return static_cast<unsigned>(opcode) - 1u < 4u;
}

// Whether a number is an array index as TO_PROPERTY_KEY leaves it (-0
// included: its key is "0" as well).
inline bool IsIndexNumber(double number) {
    return static_cast<uint32_t>(DoubleToInt32(number)) == number;
}

// Whether the instruction word is a conversion that leaves the value as
// it is. Numbers come first: they are what loops load most.
inline bool IsNeutralConversion(uint32_t word, ScriptValue value) {
    Opcode opcode = InstructionOpcode(word);
    if (value.IsNumber()) {
        return opcode == Opcode::kToNumber || opcode == Opcode::kToPrimitive ||
               (opcode == Opcode::kToPropertyKey && IsIndexNumber(value.AsNumber()));
    }
    if (value.IsObject()) return opcode == Opcode::kToObject && value.AsObject();
    return opcode == Opcode::kToPrimitive;
}

// The name of a key that is no number.
inline InternedName* KeyName(ScriptValue key) {
    if (!key.IsString()) key = PrimitiveToString(key);
    return InternName(key.AsString());
}

// The index of a number key.
inline uint32_t KeyIndex(ScriptValue key) {
    return static_cast<uint32_t>(DoubleToInt32(key.AsNumber()));
}

// The values TO_OBJECT may leave primitive for property reads and calls.
inline bool IsPrimitiveBase(ScriptValue value) {
    return value.IsString() || value.IsNumber() || value.IsBoolean();
}

// Whether the wrapper of a string, number or boolean holds the property
// itself: the primitive value, and a string's length.
inline bool IsWrapperOwnName(ScriptValue base, const InternedName* name) {
    return name == Predefined(PredefinedName::kPrimitiveValue) ||
           (base.IsString() && name == Predefined(PredefinedName::kLength));
}

}  // namespace velka
