#include "ecmascript/compiler/operand_conversion.h"

#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/syntax/expression_node.h"

namespace velka {

namespace {

constexpr Opcode kBinaryOpcodes[] = {
    Opcode::kBitAnd, Opcode::kBitXor, Opcode::kBitOr, Opcode::kAdd, Opcode::kSub, Opcode::kMul,
    Opcode::kDiv,    Opcode::kMod,    Opcode::kShl,   Opcode::kSar, Opcode::kShr,
};

}  // namespace

Opcode BinaryOperatorOpcode(std::uint32_t op) {
    if (op < kOpBitAnd || op > kOpShiftRightUnsigned) InternalError();
    return kBinaryOpcodes[op - kOpBitAnd];
}

unsigned EmitOperandConversion(CompileContext& context, std::uint32_t op, unsigned result) {
    if (op == kOpAdd) {
        if (KnownPrimitive(result)) return result;
        context.Emit(Opcode::kToPrimitive);
        return kResultPrimitive;
    }
    if (!KnownNumber(result)) context.Emit(Opcode::kToNumber, 0);
    return kResultNumber;
}

unsigned CombineOperandResults(std::uint32_t op, unsigned left, unsigned right) {
    unsigned result = left & right;
    // + of two undefined, null or boolean operands is a number, not one of
    // them: only "string" and "number" survive the AND as a type.
    if (op == kOpAdd && (result & (kResultUndefined | kResultNull | kResultBoolean) & 0xFF))
        result = kResultPrimitive;
    return result;
}

}  // namespace velka
