/*
 * Turns assignment expressions into stack instructions. Each form first emits what identifies the
 * target, then the value, and ends with a store; compound forms read the old value in between from
 * the same base and key. When the caller wants the expression's value, a copy is left on the stack
 * under the operands of the store. The returned result kind tells the caller what is known about
 * that value, which lets it leave out conversions.
 */
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/compiler/operand_conversion.h"
#include "ecmascript/compiler/variable_access.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/syntax_arena.h"

namespace velka {

namespace {

// The copy of the assigned value that stays as the expression's value.
void CopyBelow(CompileContext& context, unsigned flags, Opcode rotate) {
    // For a property store the stack goes from base, value to base, value, value and then to
    // value, base, value. The store takes the upper two and leaves the copy. An element store also
    // has a key, hence the deeper rotation.
    if (!Wanted(flags)) return;
    context.Emit(Opcode::kDup);
    context.Emit(rotate);
}

// [a, , b] = value: each element that is not a hole is assigned the value's
// element at its position, so nested patterns destructure too.
unsigned EmitAssignArray(AssignArrayNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    // The value is evaluated once and parked in a temporary, which every element assignment then
    // reads.
    ToObjectUnlessKnown(context, EmitValue(node->value, context, scope, kWantValue));
    IdentifierNode* temp = AllocTemp(context, scope);
    StoreVariable(context, temp, scope);
    std::int32_t position = 0;
    // Holes still advance the position, so [a, , b] reads elements 0 and 2.
    for (ExpressionNode* element = node->target->elements; element; element = element->next, ++position) {
        if (element->Kind() == ExpressionKind::kElision) continue;
        auto* index = NewInArena<LiteralNode>(ScriptValue::Number(position));
        ExpressionNode* assignment = MakeAssignment(element, NewInArena<MemberNode>(temp, index));
        // Emitted with no value wanted, so the element assignments leave nothing on the stack.
        EmitValue(assignment, context, scope, 0);
    }
    // The load has to come before the temporary is released.
    if (Wanted(flags)) LoadVariable(context, temp, scope);
    FreeTemp(context, temp, scope);
    return kResultObject;
}

// The right operand, its conversion and the operator of a compound assignment.
unsigned EmitCompoundTail(ExpressionNode* value, std::uint32_t op, unsigned left, CompileContext& context,
                          CompileScope* scope) {
    unsigned right = EmitOperandConversion(context, op, EmitValue(value, context, scope, kWantValue));
    context.Emit(BinaryOperatorOpcode(op));
    return CombineOperandResults(op, left, right);
}

// The left operand's conversion, always emitted.
unsigned EmitLeftConversion(CompileContext& context, std::uint32_t op) {
    // Addition stops at a primitive because a string operand makes it a concatenation. The other
    // operators work on numbers.
    if (op == kOpAdd) {
        context.Emit(Opcode::kToPrimitive);
        return kResultPrimitive;
    }
    context.Emit(Opcode::kToNumber, 0);
    return kResultNumber;
}

}  // namespace

unsigned EmitAssignment(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags) {
    switch (expression->Kind()) {
    case ExpressionKind::kAssignName: {
        auto* node = static_cast<AssignNameNode*>(expression);
        unsigned result = EmitValue(node->value, context, scope, kWantValue);
        if (Wanted(flags)) context.Emit(Opcode::kDup);
        StoreVariable(context, node->target, scope);
        return result;
    }
    case ExpressionKind::kAssignProperty: {
        auto* node = static_cast<AssignPropertyNode*>(expression);
        ToBaseUnlessKnown(context, EmitValue(node->object, context, scope, kWantValue));
        unsigned result = EmitValue(node->value, context, scope, kWantValue);
        CopyBelow(context, flags, Opcode::kUnrot3);
        context.EmitConstant(Opcode::kPutProperty, context.AddConstant(node->name));
        return result;
    }
    case ExpressionKind::kAssignElement: {
        auto* node = static_cast<AssignElementNode*>(expression);
        ToBaseUnlessKnown(context, EmitValue(node->object, context, scope, kWantValue));
        EmitValue(node->index, context, scope, kWantValue);
        // The key is converted before the right side is emitted, so effects of that conversion
        // come first at run time.
        context.Emit(Opcode::kToPropertyKey);
        unsigned result = EmitValue(node->value, context, scope, kWantValue);
        CopyBelow(context, flags, Opcode::kUnrot4);
        context.Emit(Opcode::kPutElement);
        return result;
    }
    case ExpressionKind::kAssignArray:
        return EmitAssignArray(static_cast<AssignArrayNode*>(expression), context, scope, flags);
    case ExpressionKind::kCompoundAssignName: {
        auto* node = static_cast<CompoundAssignNameNode*>(expression);
        std::uint32_t op = node->Operator();
        LoadVariable(context, node->target, scope);
        // The left conversion is a call argument, so its instruction is emitted before the body of
        // EmitCompoundTail emits the right operand.
        unsigned result = EmitCompoundTail(node->value, op, EmitLeftConversion(context, op), context, scope);
        if (Wanted(flags)) context.Emit(Opcode::kDup);
        StoreVariable(context, node->target, scope);
        return result;
    }
    case ExpressionKind::kCompoundAssignProperty: {
        auto* node = static_cast<CompoundAssignPropertyNode*>(expression);
        std::uint32_t op = node->Operator();
        EmitValue(node->object, context, scope, kWantValue);
        context.Emit(Opcode::kToObject, kToObjectBaseOnly);
        // One base serves the read and the other stays for the store, so the object expression
        // runs only once.
        context.Emit(Opcode::kDup);
        std::uint32_t name = context.AddConstant(node->name);
        context.EmitConstant(Opcode::kGetProperty, name);
        unsigned result = EmitCompoundTail(node->value, op, EmitLeftConversion(context, op), context, scope);
        CopyBelow(context, flags, Opcode::kUnrot3);
        context.EmitConstant(Opcode::kPutProperty, name);
        return result;
    }
    case ExpressionKind::kCompoundAssignElement: {
        auto* node = static_cast<CompoundAssignElementNode*>(expression);
        std::uint32_t op = node->Operator();
        EmitValue(node->object, context, scope, kWantValue);
        context.Emit(Opcode::kToObject, kToObjectBaseOnly);
        EmitValue(node->index, context, scope, kWantValue);
        context.Emit(Opcode::kToPropertyKey);
        // Duplicates base and key together: GetElement uses up one pair, PutElement the other, and
        // neither expression is evaluated twice.
        context.Emit(Opcode::kDup2);
        context.Emit(Opcode::kGetElement);
        unsigned result = EmitCompoundTail(node->value, op, EmitLeftConversion(context, op), context, scope);
        CopyBelow(context, flags, Opcode::kUnrot4);
        context.Emit(Opcode::kPutElement);
        return result;
    }
    default: InternalError();
    }
}

}  // namespace velka
