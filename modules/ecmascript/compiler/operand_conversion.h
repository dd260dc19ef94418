#pragma once

#include <cstdint>

#include "ecmascript/bytecode/opcode.h"

namespace velka {

class CompileContext;

// The instruction of a two-operand arithmetic or bitwise operator code
// (1 to 11); any other code is an internal error.
Opcode BinaryOperatorOpcode(std::uint32_t op);

// The conversion of one operand of such an operator, left out when the
// operand's result flags make it needless: TO_PRIMITIVE for +, TO_NUMBER 0
// for the others. Answers the operand's flags after it.
unsigned EmitOperandConversion(CompileContext& context, std::uint32_t op, unsigned result);

// What is known of the operator's value from its converted operands.
unsigned CombineOperandResults(std::uint32_t op, unsigned left, unsigned right);

}  // namespace velka
