/*
 * Keeps the number, name and text of each listed token in one macro list, so that they cannot
 * drift apart. The enum below expands the list into constants, and ScriptTokenText expands it
 * again into the cases of a switch. The codes start at 257, above the one-byte character codes
 * that stand for single punctuators, so the two ranges never meet. Two entries with the same code
 * would pass in the enum but give the switch a duplicate case, which does not compile.
 */
#pragma once

namespace velka {

// Token numbers of the lexer, which are also the terminal codes of the
// grammar. Single-character punctuators are their character code; these are
// the others. 314, 316 and 317 are reserved and never produced.
#define VELKA_SCRIPT_TOKENS(X)          \
    X(PlusAssign, 257, "+=")             \
    X(MinusAssign, 258, "-=")            \
    X(TimesAssign, 259, "*=")            \
    X(DivideAssign, 260, "/=")           \
    X(ModuloAssign, 261, "%=")           \
    X(AndAssign, 262, "&=")              \
    X(XorAssign, 263, "^=")              \
    X(OrAssign, 264, "|=")               \
    X(ShiftLeftAssign, 265, "<<=")       \
    X(ShiftRightAssign, 266, ">>=")      \
    X(UnsignedShiftAssign, 267, ">>>=")  \
    X(Instanceof, 268, "instanceof")     \
    X(Typeof, 269, "typeof")             \
    X(NotEqual, 270, "!=")               \
    X(StrictNotEqual, 271, "!==")        \
    X(Equal, 272, "==")                  \
    X(StrictEqual, 273, "===")           \
    X(LessEqual, 274, "<=")              \
    X(GreaterEqual, 275, ">=")           \
    X(LogicalAnd, 276, "&&")             \
    X(LogicalOr, 277, "||")              \
    X(ShiftLeft, 278, "<<")              \
    X(ShiftRight, 279, ">>")             \
    X(UnsignedShift, 280, ">>>")         \
    X(Increment, 281, "++")              \
    X(Decrement, 282, "--")              \
    X(Void, 283, "void")                 \
    X(Delete, 284, "delete")             \
    X(New, 285, "new")                   \
    X(Identifier, 286, "identifier")     \
    X(String, 287, "string")             \
    X(RegExp, 288, "regexp")             \
    X(Number, 289, "number")             \
    X(Do, 290, "do")                     \
    X(If, 291, "if")                     \
    X(In, 292, "in")                     \
    X(For, 293, "for")                   \
    X(Try, 294, "try")                   \
    X(Var, 295, "var")                   \
    X(Case, 296, "case")                 \
    X(Else, 297, "else")                 \
    X(Goto, 298, "goto")                 \
    X(Null, 299, "null")                 \
    X(True, 300, "true")                 \
    X(This, 301, "this")                 \
    X(With, 302, "with")                 \
    X(Break, 303, "break")               \
    X(Catch, 304, "catch")               \
    X(False, 305, "false")               \
    X(Throw, 306, "throw")               \
    X(While, 307, "while")               \
    X(Return, 308, "return")             \
    X(Switch, 309, "switch")             \
    X(Default, 310, "default")           \
    X(Finally, 311, "finally")           \
    X(Continue, 312, "continue")         \
    X(Function, 313, "function")         \
    X(LineTerminator, 315, "newline")    \
    X(Bad, 318, "bad")

// The fixed underlying type lets a ScriptToken hold int values that have no enumerator, so
// converting a punctuator's character code to it, such as 43 for "+", is well defined.
enum ScriptToken : int {
    // The end token stands outside the list, so ScriptTokenText needs a case of its own for it.
    kTokenEnd = 0,
// Uses only the name and the code: X(PlusAssign, 257, "+=") becomes kTokenPlusAssign = 257.
#define VELKA_SCRIPT_TOKEN_ENUM(name, code, text) kToken##name = code,
    VELKA_SCRIPT_TOKENS(VELKA_SCRIPT_TOKEN_ENUM)
#undef VELKA_SCRIPT_TOKEN_ENUM
};

// The spelling of a token for dumps and messages: the punctuator or keyword
// itself, a class word for value tokens ("identifier"), "end" for 0.
const char* ScriptTokenText(int token);

}  // namespace velka
