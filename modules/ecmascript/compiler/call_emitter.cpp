/*
 * Emits the bytecode of call expressions: plain calls f(x), calls through a property o.m(x) or an
 * element o[k](x), and calls to the name eval. EmitCall picks the form by node kind; each form
 * leaves one result on the stack, which EmitCall pops when the caller does not want it. The
 * function and its this value are emitted before the arguments, and CALL itself carries the
 * argument count and the call kind. A call to eval gets both a direct path and a plain path,
 * chosen at run time.
 */
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/code_generator.h"
#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/compiler/compile_scope.h"
#include "ecmascript/compiler/variable_access.h"
#include "ecmascript/syntax/expression_node.h"
#include "ecmascript/syntax/function_info.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

// Interned names are compared by pointer. Only a bare identifier qualifies, so o.eval(x) stays an
// ordinary method call.
bool IsEvalName(const ExpressionNode* callee) {
    return callee->Kind() == ExpressionKind::kIdentifier &&
           static_cast<const IdentifierNode*>(callee)->variable->name == Predefined(PredefinedName::kEval);
}

// eval(...) may be the built-in eval called directly: then its first
// argument, when a string, is evaluated in the current scope. Otherwise
// the call continues at the label normal as an ordinary one.
void EmitDirectEval(CallNode* node, CompileContext& context, CompileScope* scope, int normal, int end) {
    InternedName* eval = Predefined(PredefinedName::kEval);
    // The holder of eval is looked up at run time because a script can declare or assign an eval
    // of its own; the test below then chooses the path.
    EmitNameAccess(context, static_cast<int>(Opcode::kFindVarHolder), eval, 0);
    context.Emit(Opcode::kDup);
    context.EmitConstant(Opcode::kGetProperty, context.AddConstant(eval));
    context.Emit(Opcode::kIsDirectEval);
    context.EmitJumpIfFalse(normal);
    if (ExpressionNode* first = node->arguments) {
        EmitValue(first, context, scope, kWantValue);
        // Later arguments run only for their side effects, as flags 0 leave no value behind: in
        // eval(a, f()) f still runs, after a.
        for (ExpressionNode* other = first->next; other; other = other->next) EmitValue(other, context, scope, 0);
        // A value that is not a string is itself the result.
        context.Emit(Opcode::kDup);
        context.EmitSigned(Opcode::kTestType, kTestStringValue);
        context.EmitJumpIfFalse(end);
        context.Emit(Opcode::kEval);
    } else {
        context.Emit(Opcode::kPushUndefined);
    }
    // Skips the plain call that EmitCall places at normal; without this jump eval would be
    // followed by a second call.
    context.EmitJump(end);
}

void EmitPlainCall(CallNode* node, CompileContext& context, CompileScope* scope) {
    unsigned callee = EmitValue(node->callee, context, scope, kWantValue);
    if (!KnownObject(callee)) context.EmitSigned(Opcode::kCheckType, kTestObject);
    // A name that is not local may be found on an object in the scope chain, so its this value is
    // looked up by name; other callees get the default this.
    if (node->callee->Kind() == ExpressionKind::kIdentifier &&
        !IsLocal(static_cast<IdentifierNode*>(node->callee), scope)) {
        EmitNameAccess(context, static_cast<int>(Opcode::kPushCallThis),
                       static_cast<IdentifierNode*>(node->callee)->variable->name, FunctionLevels(scope, false));
    } else {
        context.Emit(Opcode::kPushDefaultThis);
    }
    std::uint32_t count = EmitArguments(node->arguments, context, scope);
    context.Emit(IndexInstruction(Opcode::kCall, count, kCallPlain));
}

// Whether the call is x.apply(y, arguments) in a function that forwards
// its activation's values: FORWARD_ARGUMENTS stands for the name.
bool ForwardsActivation(const ExpressionNode* call, CompileScope* scope) {
    // Outside a function there is no function to forward from, and the answer is false.
    CompileScope* record = FunctionRecord(scope);
    return record && record->function && ForwardsActivationValues(record->function) && ForwardsArguments(call);
}

// The object, converted, below the function read from it: CALL kind 1.
void EmitMethodCall(ExpressionNode* object_node, ExpressionNode* arguments, CompileContext& context,
                    CompileScope* scope, InternedName* name, ExpressionNode* index, bool forward = false) {
    unsigned object = EmitValue(object_node, context, scope, kWantValue);
    ToBaseUnlessKnown(context, object);
    context.Emit(Opcode::kDup);
    if (name) {
        context.EmitConstant(Opcode::kGetProperty, context.AddConstant(name));
    } else {
        EmitValue(index, context, scope, kWantValue);
        context.Emit(Opcode::kToPropertyKey);
        context.Emit(Opcode::kGetElement);
    }
    context.EmitSigned(Opcode::kCheckType, kTestObject);
    // Until here the object lies below its function; the swap puts the function first, then the
    // object as this, with the arguments to follow, the same order as in a plain call.
    context.Emit(Opcode::kSwap);
    // Stays 2 when forwarding: of x.apply(y, arguments) only y is emitted as a value, and
    // FORWARD_ARGUMENTS stands for the second.
    std::uint32_t count = 2;
    if (forward) {
        context.EnsureSpace();
        EmitValue(arguments, context, scope, kWantValue);
        context.Emit(Opcode::kForwardArguments);
    } else {
        count = EmitArguments(arguments, context, scope);
    }
    context.Emit(IndexInstruction(Opcode::kCall, count, kCallWithThis));
}

}  // namespace

unsigned EmitCall(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags) {
    switch (expression->Kind()) {
    case ExpressionKind::kCallProperty: {
        auto* node = static_cast<CallPropertyNode*>(expression);
        EmitMethodCall(node->object, node->arguments, context, scope, node->name, nullptr,
                       ForwardsActivation(node, scope));
        break;
    }
    case ExpressionKind::kCallElement: {
        auto* node = static_cast<CallElementNode*>(expression);
        EmitMethodCall(node->object, node->arguments, context, scope, nullptr, node->index);
        break;
    }
    default: {
        auto* node = static_cast<CallNode*>(expression);
        if (IsEvalName(node->callee)) {
            int normal = context.NewLabel();
            int end = context.NewLabel();
            EmitDirectEval(node, context, scope, normal, end);
            context.PlaceLabel(normal);
            EmitPlainCall(node, context, scope);
            context.PlaceLabel(end);
        } else {
            EmitPlainCall(node, context, scope);
        }
        break;
    }
    }
    // Both eval paths have joined at the label end by now, so one POP serves either.
    if (!(flags & kWantValue)) context.Emit(Opcode::kPop);
    return kResultUnknown;
}

}  // namespace velka
