/*
 * Defines the expression half of the syntax tree: a common base with one packed word, and a small
 * final class for each syntactic form. The classes have no virtual functions, so code that walks
 * the tree reads Kind() and casts to the matching class. The category bits serve the factories
 * declared at the end, which turn a name, member access or array literal into the assignment,
 * increment, call or delete node that fits it. Nodes refer to each other through plain pointers
 * and release nothing themselves. Identifiers point to a shared VariableRef, whose slot and kind
 * can still change after the nodes are built.
 */
#pragma once

#include <cstdint>

#include "ecmascript/values/script_value.h"

namespace velka {

// Both are used here through pointers alone, so their definitions are not needed.
struct FunctionInfo;
struct InternedName;

// What kind of reference or value an expression is; one bit each, so that a
// factory can test a set of them at once.
enum ExpressionCategory : std::uint32_t {
    kCategoryName = 1,         // IdentifierNode
    kCategoryProperty = 2,     // MemberNode with a name
    kCategoryElement = 4,      // MemberNode with an index expression
    kCategoryVarDecl = 8,      // VarDeclNode
    kCategoryHole = 16,        // ElisionNode
    kCategoryLiteral = 32,     // LiteralNode
    kCategoryRegExp = 64,      // RegExpLiteralNode
    // The highest bit that fits the 8-bit category field; a further category would run into the
    // operator code.
    kCategoryArrayLiteral = 128,
};

// The references that delete, ++ and -- accept.
inline constexpr std::uint32_t kCategoryReference = kCategoryName | kCategoryProperty | kCategoryElement;
// The targets of for-in.
inline constexpr std::uint32_t kCategoryForInTarget = kCategoryReference | kCategoryVarDecl;

// The single source of the kinds: the enum takes its values from the codes, and the name table
// takes its order from the lines. A new kind therefore goes at the end with the next code, and
// codes must stay below 256 to fit their field.
#define VELKA_EXPRESSION_KINDS(X)       \
    X(Elision, 0)                       \
    X(Identifier, 1)                    \
    X(Delete, 2)                        \
    X(Typeof, 3)                        \
    X(Unary, 4)                         \
    X(This, 5)                          \
    X(IncrementName, 6)                 \
    X(IncrementElement, 7)              \
    X(IncrementProperty, 8)             \
    X(Binary, 9)                        \
    X(Logical, 10)                      \
    X(Relational, 11)                   \
    X(Equality, 12)                     \
    X(Comma, 13)                        \
    X(Conditional, 14)                  \
    X(New, 15)                          \
    X(Call, 16)                         \
    X(CallElement, 17)                  \
    X(CallProperty, 18)                 \
    X(Member, 19)                       \
    X(FunctionExpression, 20)           \
    X(Literal, 21)                      \
    X(RegExpLiteral, 22)                \
    X(AssignName, 23)                   \
    X(AssignElement, 24)                \
    X(AssignProperty, 25)               \
    X(AssignArray, 26)                  \
    X(CompoundAssignName, 27)           \
    X(CompoundAssignElement, 28)        \
    X(CompoundAssignProperty, 29)       \
    X(ArrayLiteral, 30)                 \
    X(ObjectLiteral, 31)                \
    X(VarDecl, 32)                      \
    X(VarDeclList, 33)

enum class ExpressionKind : std::uint8_t {
#define VELKA_EXPRESSION_KIND_ENUM(name, code) k##name = code,
    VELKA_EXPRESSION_KINDS(VELKA_EXPRESSION_KIND_ENUM)
#undef VELKA_EXPRESSION_KIND_ENUM
};

// The class name of an expression kind ("BinaryNode"), for dumps.
const char* ExpressionKindName(ExpressionKind kind);

// Operator codes of unary, two-operand and assignment nodes.
enum OperatorCode : std::uint8_t {
    // The unary and two-operand ranges overlap: 1 is kOpNegate in a UnaryNode but kOpBitAnd in a
    // BinaryNode. A code has a meaning only together with the kind of its node.
    kOpPlus = 0,  // unary
    kOpNegate = 1,
    kOpBitNot = 2,
    kOpVoid = 3,
    kOpNot = 4,
    // These start at 1, so 0 is not a two-operand code; it is also what nodes built without an
    // operator carry.
    kOpBitAnd = 1,  // two-operand
    kOpBitXor = 2,
    kOpBitOr = 3,
    kOpAdd = 4,
    kOpSubtract = 5,
    kOpMultiply = 6,
    kOpDivide = 7,
    kOpModulo = 8,
    kOpShiftLeft = 9,
    kOpShiftRight = 10,
    kOpShiftRightUnsigned = 11,
    kOpLess = 12,
    kOpGreater = 13,
    kOpLessEqual = 14,
    kOpGreaterEqual = 15,
    kOpInstanceof = 16,
    kOpIn = 17,
    kOpEqual = 18,
    kOpNotEqual = 19,
    kOpStrictEqual = 20,
    kOpStrictNotEqual = 21,
    kOpLogicalAnd = 22,
    kOpLogicalOr = 23,
};

// Base of every expression of the syntax tree. One 32-bit word packs the
// category (bits 0-7), the operator code (8-15), the increment flag (16), the
// prefix flag (17) and the kind (18-25). Argument, element and property lists
// are linked through `next`.
class ExpressionNode {
public:
    // The link lives in the node itself, so a node can be in one list at a time; putting it into a
    // second one would cut or redirect the first. Null ends a list.
    ExpressionNode* next = nullptr;

    ExpressionKind Kind() const { return static_cast<ExpressionKind>((bits_ >> 18) & 0xFF); }
    // 0 for the many nodes that are neither a reference nor one of the listed forms. The factories
    // for assignment and increment reject those.
    std::uint32_t Category() const { return bits_ & 0xFF; }
    // Reads 0 both for unary plus and for a node without an operator, so check the kind first.
    std::uint32_t Operator() const { return (bits_ >> 8) & 0xFF; }
    // True for ++ and false for --. It is also false on every node that is not an increment node,
    // because the base constructor leaves the bit clear.
    bool IsIncrement() const { return (bits_ >> 16) & 1; }
    bool IsPrefix() const { return (bits_ >> 17) & 1; }
    // True when at least one of the given bits matches, which lets a caller pass a set such as
    // kCategoryReference.
    bool HasCategory(std::uint32_t categories) const { return (Category() & categories) != 0; }

protected:
    // The parts are combined without masking, so an op above 255 would spill into the flags and
    // the kind. A BinaryNode with kOpAdd gets 4 << 8 plus 9 << 18, which is 0x240400.
    ExpressionNode(ExpressionKind kind, std::uint32_t category, std::uint32_t op = 0)
        : bits_(category | (op << 8) | (static_cast<std::uint32_t>(kind) << 18)) {}

    // Clears both flags before setting them and leaves the other fields alone. ++x sets bits 16
    // and 17, x++ only bit 16, --x only bit 17 and x-- neither.
    void SetIncrement(bool increment, bool prefix) {
        bits_ = (bits_ & ~(3u << 16)) | (increment ? 1u << 16 : 0u) | (prefix ? 1u << 17 : 0u);
    }

private:
    std::uint32_t bits_;
};

// Variable kinds of a VariableRef.
enum class VariableKind : std::uint32_t {
    // Values are stored in the three bits of VariableRef, so 7 is the largest that fits.
    kVar = 0,
    kFunction = 1,
    kParameter = 2,
    kTemporarySlot = 3,
    kTemporaryName = 4,
    kTemporaryGlobal = 5,
};

// All ones in the 16-bit slot field, which leaves 0 to 65534 for real slots.
inline constexpr std::uint32_t kNoSlot = 0xFFFF;

// A variable of one function as its identifiers see it: every IdentifierNode
// naming the same variable shares one VariableRef, so declaring a variable
// after its first use resolves the earlier uses too. One word packs the slot
// (bits 0-15), the kind (16-18) and the in-use flag of temporaries (19).
struct VariableRef {
    InternedName* name;
    // The initial value means no slot, kind kVar and not in use.
    std::uint32_t bits = kNoSlot;

    std::uint32_t Slot() const { return bits & 0xFFFF; }
    VariableKind Kind() const { return static_cast<VariableKind>((bits >> 16) & 7); }
    bool InUse() const { return (bits >> 19) & 1; }
    // Keeps only the low 16 bits: 0x10000 would be stored as slot 0, and 0xFFFF reads back as
    // kNoSlot. Kind and in-use flag are preserved.
    void SetSlot(std::uint32_t slot) { bits = (bits & ~0xFFFFu) | (slot & 0xFFFF); }
    void SetKind(VariableKind kind) {
        // The kind is not masked, so a value above 7 would reach the in-use flag and the bits
        // beyond it.
        bits = (bits & ~(7u << 16)) | (static_cast<std::uint32_t>(kind) << 16);
    }
    void SetInUse(bool in_use) { bits = (bits & ~(1u << 19)) | (in_use ? 1u << 19 : 0u); }
};

// A hole needs a node of its own because a null link would end the element list: [1,,2] is a
// literal, an elision and a literal.
class ElisionNode final : public ExpressionNode {
public:
    ElisionNode() : ExpressionNode(ExpressionKind::kElision, kCategoryHole) {}
};

class IdentifierNode final : public ExpressionNode {
public:
    explicit IdentifierNode(VariableRef* reference)
        : ExpressionNode(ExpressionKind::kIdentifier, kCategoryName), variable(reference) {}

    // Shared with the other identifiers of the same variable, so a change made through one node is
    // seen by all of them.
    VariableRef* variable;
};

// Base of the nodes with one operand: delete, typeof and the unary operators.
class OperandNode : public ExpressionNode {
public:
    ExpressionNode* operand;

protected:
    OperandNode(ExpressionKind kind, ExpressionNode* value, std::uint32_t op = 0)
        : ExpressionNode(kind, 0, op), operand(value) {}
};

// MakeDelete creates this for names and member accesses only; other operands become a CommaNode.
class DeleteNode final : public OperandNode {
public:
    explicit DeleteNode(ExpressionNode* reference) : OperandNode(ExpressionKind::kDelete, reference) {}
};

// Has its own kind, as there is no operator code for typeof.
class TypeofNode final : public OperandNode {
public:
    explicit TypeofNode(ExpressionNode* value) : OperandNode(ExpressionKind::kTypeof, value) {}
};

// op is one of the unary codes, 0 to 4.
class UnaryNode final : public OperandNode {
public:
    UnaryNode(ExpressionNode* value, std::uint32_t op) : OperandNode(ExpressionKind::kUnary, value, op) {}
};

// Category 0 makes this an invalid target, so MakeAssignment throws for this = 1.
class ThisNode final : public ExpressionNode {
public:
    ThisNode() : ExpressionNode(ExpressionKind::kThis, 0) {}
};

// Covers all four forms of ++ and -- on a variable; the two flags in the base word tell them
// apart.
class IncrementNameNode final : public ExpressionNode {
public:
    IncrementNameNode(IdentifierNode* variable, bool increment, bool prefix)
        : ExpressionNode(ExpressionKind::kIncrementName, 0), target(variable) {
        SetIncrement(increment, prefix);
    }

    IdentifierNode* target;
};

// For a[i]++ object is a and index is i, both taken over from the MemberNode that MakeIncrement
// was given.
class IncrementElementNode final : public ExpressionNode {
public:
    IncrementElementNode(ExpressionNode* base, ExpressionNode* key, bool increment, bool prefix)
        : ExpressionNode(ExpressionKind::kIncrementElement, 0), object(base), index(key) {
        SetIncrement(increment, prefix);
    }

    ExpressionNode* object;
    ExpressionNode* index;
};

// The name is fixed when the tree is built, so unlike the element form there is no key expression
// to evaluate.
class IncrementPropertyNode final : public ExpressionNode {
public:
    IncrementPropertyNode(ExpressionNode* base, InternedName* property, bool increment, bool prefix)
        : ExpressionNode(ExpressionKind::kIncrementProperty, 0), object(base), name(property) {
        SetIncrement(increment, prefix);
    }

    ExpressionNode* object;
    InternedName* name;
};

// Base of the nodes with two operands.
class PairNode : public ExpressionNode {
public:
    // Operands in source order: for a - b, left is a and right is b.
    ExpressionNode* left;
    ExpressionNode* right;

protected:
    PairNode(ExpressionKind kind, ExpressionNode* first, ExpressionNode* second, std::uint32_t op = 0)
        : ExpressionNode(kind, 0, op), left(first), right(second) {}
};

class BinaryNode final : public PairNode {
public:
    BinaryNode(ExpressionNode* first, ExpressionNode* second, std::uint32_t op)
        : PairNode(ExpressionKind::kBinary, first, second, op) {}
};

// Kept apart from BinaryNode because && and || evaluate the right operand only when the left one
// does not settle the result.
class LogicalNode final : public PairNode {
public:
    // None of the PairNode classes checks that op belongs to its group; the caller has to pass a
    // fitting code.
    LogicalNode(ExpressionNode* first, ExpressionNode* second, std::uint32_t op)
        : PairNode(ExpressionKind::kLogical, first, second, op) {}
};

class RelationalNode final : public PairNode {
public:
    RelationalNode(ExpressionNode* first, ExpressionNode* second, std::uint32_t op)
        : PairNode(ExpressionKind::kRelational, first, second, op) {}
};

class EqualityNode final : public PairNode {
public:
    EqualityNode(ExpressionNode* first, ExpressionNode* second, std::uint32_t op)
        : PairNode(ExpressionKind::kEquality, first, second, op) {}
};

// Yields the value of the right operand after evaluating the left. MakeDelete also builds one for
// operands that are not references.
class CommaNode final : public PairNode {
public:
    CommaNode(ExpressionNode* first, ExpressionNode* second) : PairNode(ExpressionKind::kComma, first, second) {}
};

// Only one of the two value branches is evaluated, depending on the condition.
class ConditionalNode final : public ExpressionNode {
public:
    ConditionalNode(ExpressionNode* test, ExpressionNode* when_true, ExpressionNode* when_false)
        : ExpressionNode(ExpressionKind::kConditional, 0), condition(test), then_value(when_true),
          else_value(when_false) {}

    ExpressionNode* condition;
    ExpressionNode* then_value;
    ExpressionNode* else_value;
};

class NewNode final : public ExpressionNode {
public:
    NewNode(ExpressionNode* callee, ExpressionNode* argument_list)
        : ExpressionNode(ExpressionKind::kNew, 0), constructor(callee), arguments(argument_list) {}

    ExpressionNode* constructor;
    ExpressionNode* arguments;  // null for `new X` without parentheses
};

// The general call. When made by MakeCall the callee is not a member access, since those get one
// of the two classes below.
class CallNode final : public ExpressionNode {
public:
    CallNode(ExpressionNode* function, ExpressionNode* argument_list)
        : ExpressionNode(ExpressionKind::kCall, 0), callee(function), arguments(argument_list) {}

    ExpressionNode* callee;
    // First node of the argument list, linked through next; null when there are no arguments.
    ExpressionNode* arguments;
};

class CallElementNode final : public ExpressionNode {
public:
    // The argument list comes before the key, and both have the same type, so swapping them would
    // still compile.
    CallElementNode(ExpressionNode* base, ExpressionNode* argument_list, ExpressionNode* key)
        : ExpressionNode(ExpressionKind::kCallElement, 0), object(base), arguments(argument_list), index(key) {}

    ExpressionNode* object;
    ExpressionNode* arguments;
    ExpressionNode* index;
};

// The form that ForwardsArguments examines, since a call such as f.apply(x, arguments) has a
// property as its callee.
class CallPropertyNode final : public ExpressionNode {
public:
    CallPropertyNode(ExpressionNode* base, ExpressionNode* argument_list, InternedName* property)
        : ExpressionNode(ExpressionKind::kCallProperty, 0), object(base), arguments(argument_list),
          name(property) {}

    ExpressionNode* object;
    ExpressionNode* arguments;
    InternedName* name;
};

// A property access: `object.name` (category property) or `object[index]`
// (category element).
class MemberNode final : public ExpressionNode {
public:
    // The type of the second argument selects the constructor and with it the category, so a bare
    // nullptr there would be ambiguous.
    MemberNode(ExpressionNode* base, InternedName* property)
        : ExpressionNode(ExpressionKind::kMember, kCategoryProperty), object(base), name(property) {}
    MemberNode(ExpressionNode* base, ExpressionNode* key)
        : ExpressionNode(ExpressionKind::kMember, kCategoryElement), object(base), index(key) {}

    ExpressionNode* object;
    // Each constructor sets either name or index and leaves the other null. The category tells
    // which one applies, and the factories rely on it when they take the node apart.
    InternedName* name = nullptr;
    ExpressionNode* index = nullptr;
};

class FunctionExpressionNode final : public ExpressionNode {
public:
    explicit FunctionExpressionNode(FunctionInfo* record)
        : ExpressionNode(ExpressionKind::kFunctionExpression, 0), function(record) {}

    FunctionInfo* function;
};

class LiteralNode final : public ExpressionNode {
public:
    // The literal category is not a reference, so 5 = x and 5++ throw in the factories.
    explicit LiteralNode(ScriptValue literal) : ExpressionNode(ExpressionKind::kLiteral, kCategoryLiteral), value(literal) {}

    ScriptValue value;
};

class RegExpLiteralNode final : public ExpressionNode {
public:
    // text: "/pattern/flags", a terminated copy in the syntax arena
    explicit RegExpLiteralNode(const char16_t* literal)
        : ExpressionNode(ExpressionKind::kRegExpLiteral, kCategoryRegExp), text(literal) {}

    const char16_t* text;
};

// Holds the whole identifier node rather than a slot, so a slot given to its VariableRef after
// this node was built still applies.
class AssignNameNode final : public ExpressionNode {
public:
    AssignNameNode(IdentifierNode* variable, ExpressionNode* assigned)
        : ExpressionNode(ExpressionKind::kAssignName, 0), target(variable), value(assigned) {}

    IdentifierNode* target;
    ExpressionNode* value;
};

class AssignElementNode final : public ExpressionNode {
public:
    // Key and value share a type: in a[i] = v the second argument must be i and the third v, and
    // the compiler would not notice a swap.
    AssignElementNode(ExpressionNode* base, ExpressionNode* key, ExpressionNode* assigned)
        : ExpressionNode(ExpressionKind::kAssignElement, 0), object(base), index(key), value(assigned) {}

    ExpressionNode* object;
    ExpressionNode* index;
    ExpressionNode* value;
};

class AssignPropertyNode final : public ExpressionNode {
public:
    // The value precedes the name here, the reverse of the element form, though the differing
    // types catch a mix-up.
    AssignPropertyNode(ExpressionNode* base, ExpressionNode* assigned, InternedName* property)
        : ExpressionNode(ExpressionKind::kAssignProperty, 0), object(base), value(assigned), name(property) {}

    ExpressionNode* object;
    ExpressionNode* value;
    InternedName* name;
};

// Declared early because AssignArrayNode holds a pointer to it and the class itself follows
// further down.
class ArrayLiteralNode;

class AssignArrayNode final : public ExpressionNode {
public:
    AssignArrayNode(ArrayLiteralNode* pattern, ExpressionNode* assigned)
        : ExpressionNode(ExpressionKind::kAssignArray, 0), target(pattern), value(assigned) {}

    // The array literal is read as a list of targets instead of a list of values.
    ArrayLiteralNode* target;
    ExpressionNode* value;
};

// Operator() holds the two-operand code without the assignment: x += 1 carries kOpAdd.
class CompoundAssignNameNode final : public ExpressionNode {
public:
    CompoundAssignNameNode(IdentifierNode* variable, ExpressionNode* assigned, std::uint32_t op)
        : ExpressionNode(ExpressionKind::kCompoundAssignName, 0, op), target(variable), value(assigned) {}

    IdentifierNode* target;
    ExpressionNode* value;
};

// Object and index appear once in the node, so a[f()] += 1 can read and write the element with a
// single evaluation of f().
class CompoundAssignElementNode final : public ExpressionNode {
public:
    CompoundAssignElementNode(ExpressionNode* base, ExpressionNode* key, ExpressionNode* assigned, std::uint32_t op)
        : ExpressionNode(ExpressionKind::kCompoundAssignElement, 0, op), object(base), index(key),
          value(assigned) {}

    ExpressionNode* object;
    ExpressionNode* index;
    ExpressionNode* value;
};

class CompoundAssignPropertyNode final : public ExpressionNode {
public:
    CompoundAssignPropertyNode(ExpressionNode* base, ExpressionNode* assigned, InternedName* property,
                               std::uint32_t op)
        : ExpressionNode(ExpressionKind::kCompoundAssignProperty, 0, op), object(base), value(assigned),
          name(property) {}

    // For o.n -= 2 this is o, value is 2, name is n and the operator code is kOpSubtract.
    ExpressionNode* object;
    ExpressionNode* value;
    InternedName* name;
};

class ArrayLiteralNode final : public ExpressionNode {
public:
    // The array literal category is what lets MakeAssignment accept the node as a target; it is
    // outside kCategoryReference, so ++ and compound assignment refuse it.
    explicit ArrayLiteralNode(ExpressionNode* element_list)
        : ExpressionNode(ExpressionKind::kArrayLiteral, kCategoryArrayLiteral), elements(element_list) {}

    ExpressionNode* elements;  // ElisionNode for holes
};

// One `name: value` of an object literal. A name of decimal digits (without
// a leading zero unless it is "0") is kept as an integer index instead.
struct PropertyInit {
    // name: a terminated copy in the syntax arena.
    PropertyInit(const char16_t* text, ExpressionNode* initial);

    const char16_t* name;  // null when the name is an index
    // Meaningful only while name is null; for a named property it stays 0, which is also a valid
    // index. Test name first.
    std::int32_t index = 0;
    ExpressionNode* value;
    // A link of its own type, because a property is not an ExpressionNode. Null ends the list.
    PropertyInit* next = nullptr;
};

class ObjectLiteralNode final : public ExpressionNode {
public:
    explicit ObjectLiteralNode(PropertyInit* property_list)
        : ExpressionNode(ExpressionKind::kObjectLiteral, 0), properties(property_list) {}

    PropertyInit* properties;
};

// Its category belongs to kCategoryForInTarget but not to kCategoryReference, so a declaration can
// stand in for (var x in o) while MakeAssignment and MakeIncrement reject it.
class VarDeclNode final : public ExpressionNode {
public:
    VarDeclNode(IdentifierNode* declared, ExpressionNode* initial)
        : ExpressionNode(ExpressionKind::kVarDecl, kCategoryVarDecl), variable(declared), initializer(initial) {}

    IdentifierNode* variable;
    ExpressionNode* initializer;
};

// The right side must be a single declaration, while the left may be any expression node,
// including a shorter list. That lets var a, b, c nest as ((a, b), c).
class VarDeclListNode final : public PairNode {
public:
    VarDeclListNode(ExpressionNode* list, VarDeclNode* declaration)
        : PairNode(ExpressionKind::kVarDeclList, list, declaration) {}
};

// Factories that pick the node class from the target's category; a target
// of any other category throws the syntax-error status.
ExpressionNode* MakeAssignment(ExpressionNode* target, ExpressionNode* value);
// op is the plain two-operand code, such as kOpAdd for +=, and is stored unchecked.
ExpressionNode* MakeCompoundAssignment(ExpressionNode* target, ExpressionNode* value, std::uint32_t op);
// x-- is passed as increment false and prefix false, ++x as true and true.
ExpressionNode* MakeIncrement(ExpressionNode* target, bool increment, bool prefix);
// CallPropertyNode, CallElementNode or CallNode by the callee.
ExpressionNode* MakeCall(ExpressionNode* callee, ExpressionNode* arguments);
// Whether the call is x.apply(y, arguments): a method named apply called
// with two arguments, the second the name "arguments".
bool ForwardsArguments(const ExpressionNode* call);
// DeleteNode of a reference; anything else is evaluated and gives true.
ExpressionNode* MakeDelete(ExpressionNode* operand);

}  // namespace velka
