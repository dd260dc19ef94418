#pragma once

#include <cstdint>

namespace velka {

class CompileContext;
class ExpressionNode;
class StatementNode;
struct CompileScope;

// What the emitter knows of an expression's value; combined by AND.
enum ResultFlags : unsigned {
    kResultUnknown = 0,
    kResultUndefined = 0x101,
    kResultString = 0x102,
    kResultNumber = 0x104,
    kResultNull = 0x108,
    kResultBoolean = 0x110,
    kResultObject = 0x20,
    kResultPrimitive = 0x100,
};

inline bool KnownObject(unsigned result) { return result & 0x20; }
inline bool KnownNumber(unsigned result) { return result & 0x4; }
inline bool KnownBoolean(unsigned result) { return result & 0x10; }
inline bool KnownPrimitive(unsigned result) { return result & 0x100; }

// Bit 0 of the flags of EmitValue: leave the value on the stack.
inline constexpr unsigned kWantValue = 1;

inline bool Wanted(unsigned flags) { return flags & kWantValue; }

// TO_OBJECT unless the value is known to be an object.
void ToObjectUnlessKnown(CompileContext& context, unsigned result);
// The same for a value used only as the base of property reads, writes and
// method calls (TO_OBJECT with kToObjectBaseOnly).
void ToBaseUnlessKnown(CompileContext& context, unsigned result);

// Completion flags of statements: 0, or kNeverCompletes with the reason.
enum CompletionFlags : unsigned {
    kCompletesNormally = 0,
    kNeverCompletes = 0x100,
    kEndsInReturn = 0x101,
    kEndsInBreak = 0x102,
    kEndsInContinue = 0x104,
    kEndsInThrow = 0x108,
    kEndsInGoto = 0x110,
};

// Branch modes of EmitBranch.
inline constexpr int kBranchIfFalse = 1;
inline constexpr int kBranchIfTrue = 3;

unsigned Emit(StatementNode* statement, CompileContext& context, CompileScope* scope, bool completion_wanted);
unsigned EmitValue(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags);
void EmitBranch(ExpressionNode* expression, CompileContext& context, CompileScope* scope, int mode, int label);

// Expressions of the assignment and call families (expression emitter parts).
unsigned EmitAssignment(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags);
unsigned EmitCall(ExpressionNode* expression, CompileContext& context, CompileScope* scope, unsigned flags);

// The argument list's values in order; answers their count (compile error 5
// beyond what CALL can carry).
std::uint32_t EmitArguments(ExpressionNode* arguments, CompileContext& context, CompileScope* scope);

}  // namespace velka
