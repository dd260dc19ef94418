/*
 * Builds the expression nodes whose class depends on the form of an operand. Each factory reads
 * the category bits of a finished node, casts it to the class those bits stand for and moves its
 * parts into a new arena node, so a member access that becomes a target or callee drops out of the
 * tree while its object and key live on. Categories without a matching class throw the
 * syntax-error status, except in calls and deletes, which have a general form. Object literal
 * properties are sorted here into names and integer indexes.
 */
#include "ecmascript/syntax/expression_node.h"

#include "core/status.h"
#include "ecmascript/syntax/syntax_arena.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

// Filled in list order while the code argument is ignored, so it matches the enum only as long as
// the codes in the list run from 0 upward without gaps.
constexpr const char* kKindNames[] = {
#define VELKA_EXPRESSION_KIND_NAME(name, code) #name "Node",
    VELKA_EXPRESSION_KINDS(VELKA_EXPRESSION_KIND_NAME)
#undef VELKA_EXPRESSION_KIND_NAME
};

// The integer index of a property name of decimal digits, or -1. Names with
// a leading zero ("007") stay names, and so do numbers beyond the 32-bit
// signed range, which an index field cannot hold.
std::int32_t PropertyIndex(const char16_t* text) {
    // Empty text would otherwise pass the loop and come out as index 0. "0" alone is an index,
    // "00" is not.
    if (!text[0] || (text[0] == u'0' && text[1])) return -1;
    std::int64_t value = 0;
    for (const char16_t* c = text; *c; ++c) {
        if (*c < u'0' || *c > u'9') return -1;
        value = value * 10 + (*c - u'0');
        // Checked after each digit, so value stays far below the 64-bit limit however long the
        // text is. 2147483647 is returned as an index, 2147483648 gives -1.
        if (value > 0x7FFFFFFF) return -1;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

const char* ExpressionKindName(ExpressionKind kind) {
    // There is no range check, so kind must be one of the listed codes.
    return kKindNames[static_cast<int>(kind)];
}

// Starts as a named property and switches to the index form when the text allows it: "42" ends
// with a null name and index 42, while "007" and "x" keep their text and leave index at 0.
PropertyInit::PropertyInit(const char16_t* text, ExpressionNode* initial) : name(text), value(initial) {
    std::int32_t number = PropertyIndex(text);
    if (number >= 0) {
        name = nullptr;
        index = number;
    }
}

ExpressionNode* MakeAssignment(ExpressionNode* target, ExpressionNode* value) {
    switch (target->Category()) {
    case kCategoryName:
        return NewInArena<AssignNameNode>(static_cast<IdentifierNode*>(target), value);
    case kCategoryProperty: {
        auto* member = static_cast<MemberNode*>(target);
        // The property node takes the value before the name, whereas the element node below takes
        // the key before the value.
        return NewInArena<AssignPropertyNode>(member->object, value, member->name);
    }
    case kCategoryElement: {
        auto* member = static_cast<MemberNode*>(target);
        return NewInArena<AssignElementNode>(member->object, member->index, value);
    }
    // Plain assignment alone accepts an array literal; the literal is kept whole as the pattern,
    // as in [a, b] = c.
    case kCategoryArrayLiteral:
        return NewInArena<AssignArrayNode>(static_cast<ArrayLiteralNode*>(target), value);
    default:
        ThrowStatus(kStatusSyntaxError);
    }
}

ExpressionNode* MakeCompoundAssignment(ExpressionNode* target, ExpressionNode* value, std::uint32_t op) {
    switch (target->Category()) {
    case kCategoryName:
        return NewInArena<CompoundAssignNameNode>(static_cast<IdentifierNode*>(target), value, op);
    case kCategoryProperty: {
        auto* member = static_cast<MemberNode*>(target);
        return NewInArena<CompoundAssignPropertyNode>(member->object, value, member->name, op);
    }
    case kCategoryElement: {
        auto* member = static_cast<MemberNode*>(target);
        return NewInArena<CompoundAssignElementNode>(member->object, member->index, value, op);
    }
    // Array literals end here as well, so [a] += 1 is a syntax error although [a] = b is not.
    default:
        ThrowStatus(kStatusSyntaxError);
    }
}

ExpressionNode* MakeIncrement(ExpressionNode* target, bool increment, bool prefix) {
    switch (target->Category()) {
    case kCategoryName:
        return NewInArena<IncrementNameNode>(static_cast<IdentifierNode*>(target), increment, prefix);
    case kCategoryProperty: {
        auto* member = static_cast<MemberNode*>(target);
        return NewInArena<IncrementPropertyNode>(member->object, member->name, increment, prefix);
    }
    case kCategoryElement: {
        auto* member = static_cast<MemberNode*>(target);
        return NewInArena<IncrementElementNode>(member->object, member->index, increment, prefix);
    }
    // The results of these factories have category 0, so x++ ++ is rejected here.
    default:
        ThrowStatus(kStatusSyntaxError);
    }
}

ExpressionNode* MakeCall(ExpressionNode* callee, ExpressionNode* arguments) {
    switch (callee->Category()) {
    case kCategoryProperty: {
        auto* member = static_cast<MemberNode*>(callee);
        // The object stays separate from the name, so a.b(c) keeps a at hand as the receiver of
        // the call.
        return NewInArena<CallPropertyNode>(member->object, arguments, member->name);
    }
    case kCategoryElement: {
        auto* member = static_cast<MemberNode*>(callee);
        return NewInArena<CallElementNode>(member->object, arguments, member->index);
    }
    default:
        // A plain name, a function expression or the result of another call is kept whole as the
        // callee.
        return NewInArena<CallNode>(callee, arguments);
    }
}

bool ForwardsArguments(const ExpressionNode* call) {
    if (call->Kind() != ExpressionKind::kCallProperty) return false;
    const auto* node = static_cast<const CallPropertyNode*>(call);
    const ExpressionNode* first = node->arguments;
    // Names are compared by identity, not by text. The tests run left to right, so first->next is
    // known to be non-null before its own link is read: f.apply(x) and f.apply(x, arguments, 1)
    // both give false.
    if (node->name != Predefined(PredefinedName::kApply) || !first || !first->next || first->next->next) return false;
    const ExpressionNode* second = first->next;
    return second->Kind() == ExpressionKind::kIdentifier &&
           static_cast<const IdentifierNode*>(second)->variable->name == Predefined(PredefinedName::kArguments);
}

ExpressionNode* MakeDelete(ExpressionNode* operand) {
    if (operand->HasCategory(kCategoryReference)) return NewInArena<DeleteNode>(operand);
    // The operand stays on the left of a comma so that its side effects still happen: delete f()
    // becomes f(), true.
    return NewInArena<CommaNode>(operand, NewInArena<LiteralNode>(ScriptValue::Boolean(true)));
}

}  // namespace velka
