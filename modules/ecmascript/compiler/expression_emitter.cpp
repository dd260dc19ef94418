/*
 * Turns expression trees into code for a stack machine. EmitValue dispatches on the node kind to
 * an emitter, which comes back to EmitValue for its operands, while EmitBranch compiles a
 * condition straight into jumps. The flags passed down say whether the value is wanted on the
 * stack; if not, operands are still emitted for their effects but the result is not left behind.
 * The returned bits say what is known of the result's type, and callers use them to leave out
 * conversions. Paths that meet at a label must reach it with the same stack depth.
 */
#include <string>

#include "ecmascript/bytecode/constant_table.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_error.h"
#include "ecmascript/compiler/emit_depth_guard.h"
#include "ecmascript/compiler/function_compiler.h"
#include "ecmascript/compiler/operand_conversion.h"
#include "ecmascript/compiler/variable_access.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// PUT_INDEX carries a signed 24-bit index.
void EmitPutIndex(CompileContext& context, std::int64_t index) {
    // The largest positive signed 24-bit number is 0x7FFFFF, so index 8388607 passes and 8388608
    // is refused. Testing the 64-bit value before the cast keeps the narrowing from changing it.
    if (index < 0 || index > 0x7FFFFF) CompileError(kCompileErrorTooLarge);
    context.EmitSigned(Opcode::kPutIndex, static_cast<std::int32_t>(index));
}

// The type bits are returned even if nothing is emitted, since they depend on the literal's tag
// alone.
unsigned EmitLiteral(LiteralNode* node, CompileContext& context, unsigned flags) {
    ScriptValue value = node->value;
    bool wanted = Wanted(flags);
    switch (value.tag) {
    case ValueTag::kUndefined:
        if (wanted) context.Emit(Opcode::kPushUndefined);
        return kResultUndefined;
    case ValueTag::kNull:
        if (wanted) context.Emit(Opcode::kPushNull);
        return kResultNull;
    case ValueTag::kBoolean:
        if (wanted) context.EmitSigned(Opcode::kPushBoolean, value.AsBoolean() ? 1 : 0);
        return kResultBoolean;
    case ValueTag::kNumber:
        if (wanted) context.EmitNumber(value.AsNumber());
        return kResultNumber;
    case ValueTag::kString:
        if (wanted) context.EmitConstant(Opcode::kPushString, context.AddConstant(value.AsString()));
        return kResultString;
    // The remaining tags are taken to hold a heap pointer, which goes into the constant table as
    // an object.
    default:
        if (wanted) context.EmitConstant(Opcode::kPushObject, context.AddConstant(value.AsPointer()));
        return kResultObject;
    }
}

// The pattern text is stored as a string cell that is retagged before it enters the constant
// table. The constant's index travels as a signed operand, hence the same upper bound as for
// PUT_INDEX.
unsigned EmitRegExp(RegExpLiteralNode* node, CompileContext& context, unsigned flags) {
    if (!Wanted(flags)) return kResultObject;
    StringValue* pattern = NewString(node->text);
    SetCellTag(pattern, kPatternTextTag);
    std::uint32_t index = context.AddConstant(pattern);
    if (index > 0x7FFFFF) CompileError(kCompileErrorTooLarge);
    context.EmitSigned(Opcode::kPushRegExp, static_cast<std::int32_t>(index));
    return kResultObject;
}

// The array stays at the bottom while elements are stored: Dup copies its reference, the element's
// value goes on top, and the put instruction uses up both. Holes advance the position without
// storing anything, so in [a,,b] the values go to indexes 0 and 2.
unsigned EmitArrayLiteral(ArrayLiteralNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    if (wanted) context.Emit(Opcode::kNewArray);
    std::int64_t position = 0;
    bool holes = false;
    for (ExpressionNode* element = node->elements; element; element = element->next, ++position) {
        if ((position & 15) == 0) context.EnsureSpace();
        // Elisions have to be caught here, because EmitValue treats one as an internal error.
        if (element->Kind() == ExpressionKind::kElision) {
            holes = true;
            continue;
        }
        // Without a wanted result there is no array on the stack, so the element runs for its
        // effects only and nothing may be duplicated or stored.
        if (!wanted) {
            EmitValue(element, context, scope, flags & ~kWantValue);
            continue;
        }
        context.Emit(Opcode::kDup);
        EmitValue(element, context, scope, flags);
        EmitPutIndex(context, position);
    }
    // A hole at the end stores nothing, so the puts alone would leave the length short. For a
    // value followed by one elision, position ends at 2 though only index 0 was written, and
    // length is therefore set to 2 explicitly.
    if (wanted && holes) {
        context.Emit(Opcode::kDup);
        context.EmitNumber(static_cast<double>(position));
        context.EmitConstant(Opcode::kPutProperty, context.AddConstant(Predefined(PredefinedName::kLength)));
    }
    return kResultObject;
}

// Works like the array literal: the new object stays on the stack, and a duplicate of it is used
// up by each property store. Values are emitted in source order.
unsigned EmitObjectLiteral(ObjectLiteralNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    if (wanted) context.Emit(Opcode::kNewObject);
    int count = 0;
    for (PropertyInit* property = node->properties; property; property = property->next) {
        if ((count++ & 15) == 0) context.EnsureSpace();
        if (!wanted) {
            EmitValue(property->value, context, scope, flags & ~kWantValue);
            continue;
        }
        context.Emit(Opcode::kDup);
        EmitValue(property->value, context, scope, flags);
        // A null name marks a numeric key, kept in property->index; it is stored by index and so
        // falls under the 24-bit limit of EmitPutIndex.
        if (property->name) {
            InternedName* name = InternName(property->name, std::char_traits<char16_t>::length(property->name));
            context.EmitConstant(Opcode::kPutProperty, context.AddConstant(name));
        } else {
            EmitPutIndex(context, property->index);
        }
    }
    return kResultObject;
}

// An unwanted function expression has no effect at run time, so its body is not compiled at all.
// Otherwise the nested function is compiled to the end before the closure instruction is emitted,
// because that instruction needs the finished template as its constant.
unsigned EmitFunctionExpression(FunctionExpressionNode* node, CompileContext& context, CompileScope* scope,
                                unsigned flags) {
    if (!Wanted(flags)) return kResultObject;
    FunctionTemplate* function = CompileNestedFunction(context, node->function, scope);
    context.EmitConstant(Opcode::kMakeClosure, context.AddConstant(function));
    return kResultObject;
}

unsigned EmitMember(MemberNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    unsigned object = EmitValue(node->object, context, scope, flags);
    bool wanted = Wanted(flags);
    if (node->name) {
        if (!wanted) return kResultUnknown;
        // Both labels stay at -1 unless the string shortcut is emitted, and done is tested below
        // for that reason.
        int not_string = -1;
        int done = -1;
        // A string's length is read without converting the string to an object. The type test uses
        // up the duplicate, so the value itself is still there on either path: StringLength
        // replaces it and jumps over the property read, or the code at not_string converts it and
        // reads the property. A value known to be an object needs no such test.
        if (node->name == Predefined(PredefinedName::kLength) && !KnownObject(object)) {
            not_string = context.NewLabel();
            done = context.NewLabel();
            context.Emit(Opcode::kDup);
            context.EmitSigned(Opcode::kTestType, kTestStringValue);
            context.EmitJumpIfFalse(not_string);
            context.Emit(Opcode::kStringLength);
            context.EmitJump(done);
            context.PlaceLabel(not_string);
        }
        ToBaseUnlessKnown(context, object);
        context.EmitConstant(Opcode::kGetProperty, context.AddConstant(node->name));
        if (done >= 0) context.PlaceLabel(done);
        return kResultUnknown;
    }
    // The base is converted ahead of the index expression, so at run time too its conversion comes
    // before any effect of the index.
    if (wanted) ToBaseUnlessKnown(context, object);
    EmitValue(node->index, context, scope, flags);
    if (wanted) {
        context.Emit(Opcode::kToPropertyKey);
        context.Emit(Opcode::kGetElement);
    }
    return kResultUnknown;
}

// The constructor is emitted as wanted whatever the flags say, since the call must take place even
// if its result is dropped. The stack for the call is constructor, default this, then the
// arguments; the type check is emitted before the arguments are evaluated.
unsigned EmitNew(NewNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    unsigned constructor = EmitValue(node->constructor, context, scope, kWantValue);
    if (!KnownObject(constructor)) context.EmitSigned(Opcode::kCheckType, kTestObject);
    context.Emit(Opcode::kPushDefaultThis);
    std::uint32_t count = EmitArguments(node->arguments, context, scope);
    context.Emit(IndexInstruction(Opcode::kCall, count, kCallConstruct));
    // The call leaves one value, which has to go if nobody wants it, or the stack would grow by
    // one for each such statement.
    if (!Wanted(flags)) context.Emit(Opcode::kPop);
    return kResultObject;
}

// Handles two operand shapes, a name and a member access. Anything that is not an identifier is
// cast to MemberNode without a check, so the tree must hold no other operand here.
unsigned EmitDelete(DeleteNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    ExpressionNode* operand = node->operand;
    if (operand->Kind() == ExpressionKind::kIdentifier) {
        auto* identifier = static_cast<IdentifierNode*>(operand);
        if (IsLocal(identifier, scope)) {
            // Local variables cannot be deleted.
            if (wanted) context.EmitSigned(Opcode::kPushBoolean, 0);
            return kResultBoolean;
        }
        int found = context.NewLabel();
        int end = context.NewLabel();
        InternedName* name = identifier->variable->name;
        // The lookup leaves the holder of the name, or a false value if there is none. The
        // duplicate is used up by the test, so at found the holder is still on the stack as the
        // object to delete from. In the other case Not turns the false value into true, and both
        // paths reach end with one value if wanted and none if not.
        EmitNameAccess(context, static_cast<int>(Opcode::kFindVarHolder), name, FunctionLevels(scope, false));
        context.Emit(Opcode::kDup);
        context.Emit(Opcode::kToBoolean);
        context.EmitJumpIfTrue(found);
        // An unresolvable name deletes to true.
        context.Emit(wanted ? Opcode::kNot : Opcode::kPop);
        context.EmitJump(end);
        context.PlaceLabel(found);
        EmitNameString(context, name);
        context.Emit(Opcode::kToPropertyKey);
        context.Emit(Opcode::kDelete);
        if (!wanted) context.Emit(Opcode::kPop);
        context.PlaceLabel(end);
        return kResultBoolean;
    }
    auto* member = static_cast<MemberNode*>(operand);
    unsigned object = EmitValue(member->object, context, scope, kWantValue);
    // If the base may be a primitive, the type is tested at run time and Delete is reached only
    // with an object. The label stays -1 when the type is already known, and then the second path
    // below is left out.
    int primitive = -1;
    if (!KnownObject(object)) {
        primitive = context.NewLabel();
        context.Emit(Opcode::kDup);
        context.EmitSigned(Opcode::kTestType, kTestObject);
        context.EmitJumpIfFalse(primitive);
    }
    if (member->name) {
        EmitNameString(context, member->name);
    } else {
        EmitValue(member->index, context, scope, kWantValue);
        context.Emit(Opcode::kToPropertyKey);
    }
    context.Emit(Opcode::kDelete);
    if (!wanted) context.Emit(Opcode::kPop);
    // The primitive is still on the stack when this path is entered, as the test used up only the
    // duplicate. It is popped and replaced by true, which matches the single result of the Delete
    // path.
    if (primitive >= 0) {
        int end = context.NewLabel();
        context.EmitJump(end);
        context.PlaceLabel(primitive);
        context.Emit(Opcode::kPop);
        if (wanted) context.EmitSigned(Opcode::kPushBoolean, 1);
        context.PlaceLabel(end);
    }
    return kResultBoolean;
}

// A name needs care that other operands don't, because loading an unresolvable one would raise an
// error. Locals are known to exist and are loaded directly; other names are looked up first.
unsigned EmitTypeof(TypeofNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    ExpressionNode* operand = node->operand;
    bool is_name = operand->Kind() == ExpressionKind::kIdentifier;
    if (!Wanted(flags)) {
        if (!is_name) EmitValue(operand, context, scope, flags);
        return kResultString;
    }
    if (!is_name) {
        EmitValue(operand, context, scope, flags);
        context.Emit(Opcode::kTypeof);
        return kResultString;
    }
    auto* identifier = static_cast<IdentifierNode*>(operand);
    if (IsLocal(identifier, scope)) {
        LoadVariable(context, identifier, scope);
        context.Emit(Opcode::kTypeof);
        return kResultString;
    }
    // An undeclared name is "undefined" rather than a ReferenceError.
    int found = context.NewLabel();
    int end = context.NewLabel();
    // This lookup only answers whether the name exists: ToBoolean and the jump use up the holder,
    // so the found path loads the variable afresh and both paths reach end with one string.
    EmitNameAccess(context, static_cast<int>(Opcode::kFindVarHolder), identifier->variable->name,
                   FunctionLevels(scope, false));
    context.Emit(Opcode::kToBoolean);
    context.EmitJumpIfTrue(found);
    context.EmitConstant(Opcode::kPushString, context.AddConstant(NewAsciiString("undefined")));
    context.EmitJump(end);
    context.PlaceLabel(found);
    LoadVariable(context, identifier, scope);
    context.Emit(Opcode::kTypeof);
    context.PlaceLabel(end);
    return kResultString;
}

unsigned EmitUnary(UnaryNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    std::uint32_t op = node->Operator();
    // The operand of void is run for its effects only; undefined is pushed in its place
    // afterwards.
    unsigned operand = EmitValue(node->operand, context, scope, op == kOpVoid ? flags & ~kWantValue : flags);
    if (!Wanted(flags)) return kResultUnknown;
    switch (op) {
    case kOpPlus:
    case kOpNegate:
    case kOpBitNot:
        // A known number needs no conversion, so +5 emits just the push of 5. For -x with x
        // unknown the sequence is load, ToNumber, Negate.
        if (!KnownNumber(operand)) context.Emit(Opcode::kToNumber, 0);
        if (op == kOpNegate) context.Emit(Opcode::kNegate);
        if (op == kOpBitNot) context.Emit(Opcode::kBitNot);
        return kResultNumber;
    case kOpVoid: context.Emit(Opcode::kPushUndefined); return kResultUndefined;
    case kOpNot:
        // Not is given a boolean, so !(a < b) goes straight from the comparison to Not, while !a
        // needs ToBoolean in between.
        if (!KnownBoolean(operand)) context.Emit(Opcode::kToBoolean);
        context.Emit(Opcode::kNot);
        return kResultBoolean;
    default: InternalError();
    }
}

std::int32_t IncrementStep(const ExpressionNode* node) {
    return node->IsIncrement() ? 1 : -1;
}

// The step and the copy of the result: prefix copies the new value,
// postfix the old one; rotate moves the copy below the operands.
void EmitStepAndCopy(const ExpressionNode* node, CompileContext& context, bool wanted, Opcode rotate) {
    // With a value of 5 and a wanted result, ++i gives 6, then 6 6, and the store takes one 6 and
    // leaves the other. i++ gives 5 5, then 5 6; the store takes the 6 and the old 5 remains.
    if (node->IsPrefix()) context.EmitSigned(Opcode::kAddInt, IncrementStep(node));
    if (wanted) {
        context.Emit(Opcode::kDup);
        if (rotate != Opcode::kNop) context.Emit(rotate);
    }
    if (!node->IsPrefix()) context.EmitSigned(Opcode::kAddInt, IncrementStep(node));
}

// ToNumber comes before the step and the copy, so the copy left by a postfix operator is a number
// as well: a variable holding "5" yields 5, not the string. That is why the result can be reported
// as a number in all three forms.
unsigned EmitIncrement(ExpressionNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    switch (node->Kind()) {
    case ExpressionKind::kIncrementName: {
        auto* increment = static_cast<IncrementNameNode*>(node);
        LoadVariable(context, increment->target, scope);
        context.Emit(Opcode::kToNumber, 0);
        EmitStepAndCopy(node, context, wanted, Opcode::kNop);
        StoreVariable(context, increment->target, scope);
        break;
    }
    case ExpressionKind::kIncrementProperty: {
        auto* increment = static_cast<IncrementPropertyNode*>(node);
        // The object expression is evaluated once and its reference duplicated, one for the read
        // and one for the write. With a wanted result the stack goes from base, value, value to
        // value, base, value, so that the put finds its operands on top and leaves the copy.
        ToBaseUnlessKnown(context, EmitValue(increment->object, context, scope, kWantValue));
        context.Emit(Opcode::kDup);
        std::uint32_t name = context.AddConstant(increment->name);
        context.EmitConstant(Opcode::kGetProperty, name);
        context.Emit(Opcode::kToNumber, 0);
        EmitStepAndCopy(node, context, wanted, Opcode::kUnrot3);
        context.EmitConstant(Opcode::kPutProperty, name);
        break;
    }
    default: {
        auto* increment = static_cast<IncrementElementNode*>(node);
        ToBaseUnlessKnown(context, EmitValue(increment->object, context, scope, kWantValue));
        EmitValue(increment->index, context, scope, kWantValue);
        context.Emit(Opcode::kToPropertyKey);
        // The key is converted once, and the pair of base and key is then duplicated for the read
        // and the write. Unrot4 later moves the copied result below base and key, giving value,
        // base, key, value.
        context.Emit(Opcode::kDup2);
        context.Emit(Opcode::kGetElement);
        context.Emit(Opcode::kToNumber, 0);
        EmitStepAndCopy(node, context, wanted, Opcode::kUnrot4);
        context.Emit(Opcode::kPutElement);
        break;
    }
    }
    return kResultNumber;
}

// A left-leaning chain (a + b + c + ...) is walked without recursion, so
// that long concatenations compile at any length.
unsigned EmitBinary(BinaryNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    // Holds the chain from the outermost operator inwards, and is emptied when the function ends.
    struct Spine : EngineVector<BinaryNode*> {
        ~Spine() { Clear(); }
    } spine;
    // For a + b + c the list receives the node of (a + b) + c, then that of a + b, and leftmost
    // ends at a. The loop below runs backwards over it, so a + b is emitted first and c is added
    // to its result. Right operands still go through EmitValue, and nesting on that side counts
    // towards the depth limit.
    ExpressionNode* leftmost = node;
    while (leftmost->Kind() == ExpressionKind::kBinary) {
        spine.Push(static_cast<BinaryNode*>(leftmost));
        leftmost = static_cast<BinaryNode*>(leftmost)->left;
    }
    bool wanted = Wanted(flags);
    unsigned result = EmitValue(leftmost, context, scope, flags);
    for (std::int32_t i = spine.count - 1; i >= 0; --i) {
        BinaryNode* binary = spine.items[i];
        std::uint32_t op = binary->Operator();
        // The left operand is converted before the right one is emitted, while it is still on top
        // of the stack; afterwards it would lie beneath the right value.
        if (wanted) result = EmitOperandConversion(context, op, result);
        unsigned right = EmitValue(binary->right, context, scope, flags);
        if (wanted) {
            right = EmitOperandConversion(context, op, right);
            context.Emit(BinaryOperatorOpcode(op));
        }
        // The combined type becomes the left operand's type for the next operator outwards, which
        // decides what conversion that one needs.
        result = CombineOperandResults(op, result, right);
        if ((i & 31) == 0) context.EnsureSpace();
    }
    return result;
}

unsigned EmitRelational(RelationalNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    std::uint32_t op = node->Operator();
    // Each operator has its own demands. For in, the left side becomes a property key and the
    // right must be an object; instanceof takes its left side as it is and checks only the right;
    // the comparisons leave known primitives alone.
    auto convert = [&](unsigned result, bool left) {
        if (op == kOpIn) {
            if (left) context.Emit(Opcode::kToPropertyKey);
            else if (!KnownObject(result)) context.EmitSigned(Opcode::kCheckType, kTestObject);
        } else if (op == kOpInstanceof) {
            if (!left && !KnownObject(result)) context.EmitSigned(Opcode::kCheckType, kTestObject);
        } else if (!KnownPrimitive(result) && context.LastOpcode() != static_cast<int>(Opcode::kToNumber)) {
            context.Emit(Opcode::kToNumber, 1);
        }
    };
    unsigned left = EmitValue(node->left, context, scope, flags);
    // This has to come before the right operand is emitted, as the conversion works on the top of
    // the stack.
    if (wanted) convert(left, true);
    unsigned right = EmitValue(node->right, context, scope, flags);
    if (!wanted) return kResultBoolean;
    convert(right, false);
    switch (op) {
    case kOpLess: context.Emit(Opcode::kLt); break;
    case kOpGreater: context.Emit(Opcode::kGt); break;
    case kOpLessEqual: context.Emit(Opcode::kLe); break;
    case kOpGreaterEqual: context.Emit(Opcode::kGe); break;
    case kOpInstanceof: context.Emit(Opcode::kInstanceof); break;
    case kOpIn: context.Emit(Opcode::kIn); break;
    default: InternalError();
    }
    return kResultBoolean;
}

// The operands reach the instruction unconverted, so the type bits of both are ignored. If the
// result is unwanted, neither operand leaves a value and there is nothing to compare.
unsigned EmitEquality(EqualityNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    EmitValue(node->left, context, scope, flags);
    EmitValue(node->right, context, scope, flags);
    if (!Wanted(flags)) return kResultBoolean;
    switch (node->Operator()) {
    case kOpEqual: context.Emit(Opcode::kEq); break;
    case kOpNotEqual: context.Emit(Opcode::kNe); break;
    case kOpStrictEqual: context.Emit(Opcode::kStrictEq); break;
    case kOpStrictNotEqual: context.Emit(Opcode::kStrictNe); break;
    default: InternalError();
    }
    return kResultBoolean;
}

unsigned EmitLogical(LogicalNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    bool wanted = Wanted(flags);
    int end = context.NewLabel();
    // The left value is needed even when the result isn't, because its truth decides whether the
    // right side runs. For a wanted a && b the code is a, Dup, test, jump to end if false, Pop, b:
    // a false a stays as the result, and a true one is popped to make room for b.
    unsigned left = EmitValue(node->left, context, scope, flags | kWantValue);
    if (wanted) context.Emit(Opcode::kDup);
    if (!KnownBoolean(left)) context.Emit(Opcode::kToBoolean);
    if (node->Operator() == kOpLogicalAnd) context.EmitJumpIfFalse(end);
    else context.EmitJumpIfTrue(end);
    if (wanted) context.Emit(Opcode::kPop);
    unsigned right = EmitValue(node->right, context, scope, flags);
    context.PlaceLabel(end);
    // Either operand may turn out to be the result, so only the type bits common to both hold: two
    // comparisons stay boolean.
    return left & right;
}

// Only one arm runs, and both get the same flags, so that they meet at end with the same stack
// depth. The type bits are those common to both arms.
unsigned EmitConditional(ConditionalNode* node, CompileContext& context, CompileScope* scope, unsigned flags) {
    int otherwise = context.NewLabel();
    int end = context.NewLabel();
    EmitBranch(node->condition, context, scope, kBranchIfFalse, otherwise);
    unsigned first = EmitValue(node->then_value, context, scope, flags);
    context.EmitJump(end);
    context.PlaceLabel(otherwise);
    unsigned second = EmitValue(node->else_value, context, scope, flags);
    context.PlaceLabel(end);
    return first & second;
}

// The initializer's value is used up by the store, so nothing stays on the stack and the caller's
// flags are not needed. A declaration without initializer emits no code here.
unsigned EmitVarDecl(VarDeclNode* node, CompileContext& context, CompileScope* scope) {
    if (node->initializer) {
        EmitValue(node->initializer, context, scope, kWantValue);
        StoreVariable(context, node->variable, scope);
    }
    return kResultUnknown;
}

}  // namespace

void ToObjectUnlessKnown(CompileContext& context, unsigned result) {
    if (!KnownObject(result)) context.Emit(Opcode::kToObject);
}

// Used for the base of a property read or increment; it differs from ToObjectUnlessKnown by the
// extra operand on the instruction.
void ToBaseUnlessKnown(CompileContext& context, unsigned result) {
    if (!KnownObject(result)) context.Emit(Opcode::kToObject, kToObjectBaseOnly);
}

// The emitters recurse through here, so the depth guard and the request for space apply at each
// level of the tree. The guard counts back down when this call returns, so it limits nesting and
// not the number of nodes.
unsigned EmitValue(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags) {
    EmitDepthGuard depth;
    context.EnsureSpace();
    switch (expression->Kind()) {
    case ExpressionKind::kThis:
        if (Wanted(flags)) context.Emit(Opcode::kPushThis);
        return kResultObject;
    case ExpressionKind::kIdentifier:
        if (Wanted(flags)) LoadVariable(context, static_cast<IdentifierNode*>(expression), scope);
        return kResultUnknown;
    case ExpressionKind::kLiteral: return EmitLiteral(static_cast<LiteralNode*>(expression), context, flags);
    case ExpressionKind::kRegExpLiteral:
        return EmitRegExp(static_cast<RegExpLiteralNode*>(expression), context, flags);
    case ExpressionKind::kArrayLiteral:
        return EmitArrayLiteral(static_cast<ArrayLiteralNode*>(expression), context, scope, flags);
    case ExpressionKind::kObjectLiteral:
        return EmitObjectLiteral(static_cast<ObjectLiteralNode*>(expression), context, scope, flags);
    case ExpressionKind::kFunctionExpression:
        return EmitFunctionExpression(static_cast<FunctionExpressionNode*>(expression), context, scope, flags);
    case ExpressionKind::kMember: return EmitMember(static_cast<MemberNode*>(expression), context, scope, flags);
    case ExpressionKind::kNew: return EmitNew(static_cast<NewNode*>(expression), context, scope, flags);
    case ExpressionKind::kCall:
    case ExpressionKind::kCallProperty:
    case ExpressionKind::kCallElement: return EmitCall(expression, context, scope, flags);
    case ExpressionKind::kDelete: return EmitDelete(static_cast<DeleteNode*>(expression), context, scope, flags);
    case ExpressionKind::kTypeof: return EmitTypeof(static_cast<TypeofNode*>(expression), context, scope, flags);
    case ExpressionKind::kUnary: return EmitUnary(static_cast<UnaryNode*>(expression), context, scope, flags);
    case ExpressionKind::kIncrementName:
    case ExpressionKind::kIncrementProperty:
    case ExpressionKind::kIncrementElement: return EmitIncrement(expression, context, scope, flags);
    case ExpressionKind::kBinary: return EmitBinary(static_cast<BinaryNode*>(expression), context, scope, flags);
    case ExpressionKind::kRelational:
        return EmitRelational(static_cast<RelationalNode*>(expression), context, scope, flags);
    case ExpressionKind::kEquality:
        return EmitEquality(static_cast<EqualityNode*>(expression), context, scope, flags);
    case ExpressionKind::kLogical: return EmitLogical(static_cast<LogicalNode*>(expression), context, scope, flags);
    case ExpressionKind::kConditional:
        return EmitConditional(static_cast<ConditionalNode*>(expression), context, scope, flags);
    // The left side runs for its effects only; value and type are those of the right side.
    case ExpressionKind::kComma: {
        auto* comma = static_cast<CommaNode*>(expression);
        EmitValue(comma->left, context, scope, flags & ~kWantValue);
        return EmitValue(comma->right, context, scope, flags);
    }
    case ExpressionKind::kVarDecl: return EmitVarDecl(static_cast<VarDeclNode*>(expression), context, scope);
    case ExpressionKind::kVarDeclList: {
        auto* list = static_cast<VarDeclListNode*>(expression);
        EmitValue(list->left, context, scope, flags & ~kWantValue);
        return EmitValue(list->right, context, scope, flags);
    }
    case ExpressionKind::kElision: InternalError();
    default: return EmitAssignment(expression, context, scope, flags);
    }
}

// Jumps to label if the condition's truth matches mode and falls through if not, leaving no value
// on the stack either way. Logical operators are split into separate branches, so no intermediate
// boolean is built for them.
void EmitBranch(ExpressionNode* expression, CompileContext& context, CompileScope* scope, int mode, int label) {
    EmitDepthGuard depth;
    context.EnsureSpace();
    if (expression->Kind() == ExpressionKind::kLogical) {
        auto* logical = static_cast<LogicalNode*>(expression);
        bool is_and = logical->Operator() == kOpLogicalAnd;
        // Here one operand alone can decide the jump: a && b jumps on false as soon as either is
        // false, and a || b jumps on true as soon as either is true. Both can therefore branch to
        // the same label.
        if (is_and == (mode == kBranchIfFalse)) {
            EmitBranch(logical->left, context, scope, mode, label);
            EmitBranch(logical->right, context, scope, mode, label);
            return;
        }
        // Here the jump needs both operands to agree. For a && b with kBranchIfTrue, a true a goes
        // to skip, where b decides about label; a false a runs into the jump to done and b is not
        // evaluated.
        int skip = context.NewLabel();
        int done = context.NewLabel();
        EmitBranch(logical->left, context, scope, mode, skip);
        context.EmitJump(done);
        context.PlaceLabel(skip);
        EmitBranch(logical->right, context, scope, mode, label);
        context.PlaceLabel(done);
        return;
    }
    unsigned result = EmitValue(expression, context, scope, kWantValue);
    if (!KnownBoolean(result)) context.Emit(Opcode::kToBoolean);
    if (mode == kBranchIfTrue) context.EmitJumpIfTrue(label);
    else context.EmitJumpIfFalse(label);
}

// Pushes the arguments from left to right and returns their number, 0 for an empty list. The
// caller must put that number into the call instruction; 65535 arguments pass and one more is
// refused.
std::uint32_t EmitArguments(ExpressionNode* arguments, CompileContext& context, CompileScope* scope) {
    std::uint32_t count = 0;
    for (ExpressionNode* argument = arguments; argument; argument = argument->next) {
        if ((count & 15) == 0) context.EnsureSpace();
        // CALL carries the count in 16 bits.
        if (++count > 0xFFFF) CompileError(kCompileErrorTooLarge);
        EmitValue(argument, context, scope, kWantValue);
    }
    return count;
}

}  // namespace velka
