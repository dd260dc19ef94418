/*
 * Defines the instruction set and the packing of instructions into 32-bit words. One macro list
 * supplies the opcode numbers, printed names, argument forms and fast loop labels, so users of the
 * set expand the same rows instead of keeping lists of their own. The builders put an opcode in
 * the low byte and an argument above it, and the readers take the same fields out again. A word
 * does not record which reader fits it; that follows from the argument form of its opcode.
 */
#pragma once

#include <cstdint>

namespace velka {

// How the 24 argument bits of an instruction word are read.
enum class ArgumentForm : std::uint8_t {
    // The argument bits carry no operand that this form describes. It is also the answer for a
    // byte beyond the last opcode.
    kNone,
    // In the word at index 10, an offset of 3 leads to index 14, because counting starts at 11. An
    // offset of 0 simply continues with the next word.
    kJumpForward,     // U24 offset from the next word
    // In the word at index 10, a distance of 4 leads to index 7, which is 11 minus 4. The distance
    // is unsigned, which is why backward jumps have opcodes of their own.
    kJumpBack,        // U24 distance back from the next word
    kFlag,            // U24 flag
    // Ranges from -8388608 to 8388607. Numbers outside it do not fit in one word.
    kSigned,          // S24 value
    kConstant,        // U24 constant index
    // The sign bit takes half of the range, so the largest index is 8388607 rather than 16777215.
    kSignedConstant,  // S24 constant index
    // The index ends at 65535 and the depth at 255, since both share the 24 argument bits.
    kSlot,            // INDEX16 slot, DEPTH8 depth
    // The name must lie among the first 65536 constants, a tighter limit than for the forms with a
    // 24-bit constant index.
    kNameSkip,        // INDEX16 name constant, DEPTH8 skip
    // DECLARE_VAR with name constant 4 and DontDelete is 0x02000432: opcode 0x32, index 4 from bit
    // 8, and bit 25 set.
    kDeclare,         // INDEX16 name constant, bit 24 DontEnum, bit 25 DontDelete
    kDeclareFlags,    // bits 24-25 as kDeclare
    // Code that walks the words must advance by three here. The two raw words can hold any bits
    // and must not be decoded as instructions.
    kDouble,          // two raw words follow: low and high half of a double
    // A constructor call with two arguments is 0x02000242: opcode 0x42, count 2 from bit 8, and
    // kind 2 from bit 24.
    kCall,            // bits 8-23 argument count, bits 24-31 call kind
    kTypeTest,        // S24 type test number
};

// The instruction set: code, name as the disassembler prints it, argument
// form, and the label of the instruction's handler in the interpreter's
// fast loop (step: it has none, and the fast loop runs it as a step). The
// last column is the one place that says which instructions the fast loop
// runs itself.
#define VELKA_OPCODES(X)                                                     \
    X(Nop, 0, "NOP", kNone, step)                                            \
    X(JumpIfFalse, 1, "JUMP_IF_FALSE", kJumpForward, conditional_jump)       \
    X(JumpBackIfFalse, 2, "JUMP_BACK_IF_FALSE", kJumpBack, conditional_jump) \
    X(JumpIfTrue, 3, "JUMP_IF_TRUE", kJumpForward, conditional_jump)         \
    X(JumpBackIfTrue, 4, "JUMP_BACK_IF_TRUE", kJumpBack, conditional_jump)   \
    X(Jump, 5, "JUMP", kJumpForward, jump)                                   \
    X(JumpBack, 6, "JUMP_BACK", kJumpBack, jump_back)                        \
    X(Return, 7, "RETURN", kNone, return_)                                   \
    X(Try, 8, "TRY", kJumpForward, step)                                     \
    X(LeaveTry, 9, "LEAVE_TRY", kNone, step)                                 \
    X(Throw, 10, "THROW", kNone, step)                                       \
    X(CallFinally, 11, "CALL_FINALLY", kJumpForward, step)                   \
    X(CallFinallyBack, 12, "CALL_FINALLY_BACK", kJumpBack, step)             \
    X(EndFinally, 13, "END_FINALLY", kNone, step)                            \
    X(LeaveFinally, 14, "LEAVE_FINALLY", kNone, step)                        \
    X(PushWith, 15, "PUSH_WITH", kNone, step)                                \
    X(PopWith, 16, "POP_WITH", kNone, step)                                  \
    X(Dup, 17, "DUP", kNone, dup)                                            \
    X(Dup2, 18, "DUP2", kNone, dup2)                                         \
    X(Pop, 19, "POP", kNone, pop)                                            \
    X(Swap, 20, "SWAP", kNone, swap)                                         \
    X(Unrot3, 21, "UNROT3", kNone, step)                                     \
    X(Unrot4, 22, "UNROT4", kNone, step)                                     \
    X(Rot3, 23, "ROT3", kNone, step)                                         \
    X(PushObject, 24, "PUSH_OBJECT", kConstant, step)                        \
    X(PushString, 25, "PUSH_STRING", kConstant, push_string)                 \
    X(PushRegExp, 26, "PUSH_REGEXP", kSignedConstant, step)                  \
    X(PushUndefined, 27, "PUSH_UNDEFINED", kNone, push_undefined)            \
    X(PushNull, 28, "PUSH_NULL", kNone, push_null)                           \
    X(PushBoolean, 29, "PUSH_BOOLEAN", kSigned, push_boolean)                \
    X(PushInt, 30, "PUSH_INT", kSigned, push_int)                            \
    X(PushDouble, 31, "PUSH_DOUBLE", kDouble, push_double)                   \
    X(NewObject, 32, "NEW_OBJECT", kNone, step)                              \
    X(NewArray, 33, "NEW_ARRAY", kNone, step)                                \
    X(MakeClosure, 34, "MAKE_CLOSURE", kConstant, step)                      \
    X(ForInEnumerate, 35, "FORIN_ENUMERATE", kNone, step)                    \
    X(LoadLocal, 36, "LOAD_LOCAL", kSlot, load_local)                        \
    X(StoreLocal, 37, "STORE_LOCAL", kSlot, store_local)                     \
    X(GetVar, 38, "GET_VAR", kNameSkip, get_var)                             \
    X(GetVarDyn, 39, "GET_VAR_DYN", kNone, step)                             \
    X(ForInNext, 40, "FORIN_NEXT", kNone, step)                              \
    X(PutVar, 41, "PUT_VAR", kNameSkip, put_var)                             \
    X(PutVarDyn, 42, "PUT_VAR_DYN", kNone, step)                             \
    X(FindVarHolder, 43, "FIND_VAR_HOLDER", kNameSkip, step)                 \
    X(FindVarHolderDyn, 44, "FIND_VAR_HOLDER_DYN", kNone, step)              \
    X(GetElement, 45, "GET_ELEMENT", kNone, get_element)                     \
    X(PutElement, 46, "PUT_ELEMENT", kNone, put_element)                     \
    X(GetProperty, 47, "GET_PROPERTY", kConstant, get_property)              \
    X(PutProperty, 48, "PUT_PROPERTY", kConstant, put_property)              \
    X(PutIndex, 49, "PUT_INDEX", kSigned, put_index)                         \
    X(DeclareVar, 50, "DECLARE_VAR", kDeclare, step)                         \
    X(DeclareVarDyn, 51, "DECLARE_VAR_DYN", kDeclareFlags, step)             \
    X(ToString, 52, "TO_STRING", kFlag, step)                                \
    X(ToNumber, 53, "TO_NUMBER", kFlag, to_number)                           \
    X(ToBoolean, 54, "TO_BOOLEAN", kNone, to_boolean)                        \
    X(ToPrimitive, 55, "TO_PRIMITIVE", kNone, to_primitive)                  \
    X(ToObject, 56, "TO_OBJECT", kNone, to_object)                           \
    X(ToPropertyKey, 57, "TO_PROPERTY_KEY", kNone, to_property_key)          \
    X(CheckType, 58, "CHECK_TYPE", kTypeTest, check_type)                    \
    X(Delete, 59, "DELETE", kNone, step)                                     \
    X(Typeof, 60, "TYPEOF", kNone, step)                                     \
    X(TestType, 61, "TEST_TYPE", kTypeTest, test_type)                       \
    X(PushThis, 62, "PUSH_THIS", kNone, push_this)                           \
    X(PushDefaultThis, 63, "PUSH_DEFAULT_THIS", kNone, push_default_this)    \
    X(PushCallThis, 64, "PUSH_CALL_THIS", kNameSkip, push_call_this)         \
    X(PushCallThisDyn, 65, "PUSH_CALL_THIS_DYN", kNone, step)                \
    X(Call, 66, "CALL", kCall, call)                                         \
    X(Apply, 67, "APPLY", kNone, step)                                       \
    X(IsDirectEval, 68, "IS_DIRECT_EVAL", kNone, step)                       \
    X(Eval, 69, "EVAL", kNone, step)                                         \
    X(ForwardArguments, 70, "FORWARD_ARGUMENTS", kNone, step)               \
    X(ThrowReferenceError, 71, "THROW_REFERENCE_ERROR", kNone, step)         \
    X(Not, 72, "NOT", kNone, logical_not)                                    \
    X(Negate, 73, "NEGATE", kNone, negate)                                   \
    X(AddInt, 74, "ADD_INT", kSigned, add_int)                               \
    X(Add, 75, "ADD", kNone, add)                                            \
    X(Sub, 76, "SUB", kNone, sub)                                            \
    X(Mul, 77, "MUL", kNone, mul)                                            \
    X(Div, 78, "DIV", kNone, div)                                            \
    X(Mod, 79, "MOD", kNone, mod)                                            \
    X(Shl, 80, "SHL", kNone, shl)                                            \
    X(Sar, 81, "SAR", kNone, sar)                                            \
    X(Shr, 82, "SHR", kNone, shr)                                            \
    X(BitAnd, 83, "BIT_AND", kNone, bit_and)                                 \
    X(BitOr, 84, "BIT_OR", kNone, bit_or)                                    \
    X(BitXor, 85, "BIT_XOR", kNone, bit_xor)                                 \
    X(BitNot, 86, "BIT_NOT", kNone, bit_not)                                 \
    X(Instanceof, 87, "INSTANCEOF", kNone, step)                             \
    X(In, 88, "IN", kNone, step)                                             \
    X(HasProperty, 89, "HAS_PROPERTY", kConstant, step)                      \
    X(Lt, 90, "LT", kNone, lt)                                               \
    X(Le, 91, "LE", kNone, le)                                               \
    X(Gt, 92, "GT", kNone, gt)                                               \
    X(Ge, 93, "GE", kNone, ge)                                               \
    X(StrictEq, 94, "STRICT_EQ", kNone, eq)                                  \
    X(StrictNe, 95, "STRICT_NE", kNone, ne)                                  \
    X(Eq, 96, "EQ", kNone, eq)                                               \
    X(Ne, 97, "NE", kNone, ne)                                               \
    X(StringCopy, 98, "STRING_COPY", kNone, step)                            \
    X(StringUpper, 99, "STRING_UPPER", kNone, step)                          \
    X(StringLower, 100, "STRING_LOWER", kNone, step)                         \
    X(StringLength, 101, "STRING_LENGTH", kNone, string_length)              \
    X(StringCharAt, 102, "STRING_CHAR_AT", kNone, step)                      \
    X(StringCharCodeAt, 103, "STRING_CHAR_CODE_AT", kNone, step)             \
    X(StringIndexOf, 104, "STRING_INDEX_OF", kNone, step)                    \
    X(StringSubstring, 105, "STRING_SUBSTRING", kNone, step)                 \
    X(NumberMax, 106, "NUMBER_MAX", kNone, step)                             \
    X(NumberMin, 107, "NUMBER_MIN", kNone, step)                             \
    X(RegExpExec, 108, "REGEXP_EXEC", kNone, step)

// The numbers come from the list and fit in one byte, as the low byte of an instruction word
// requires.
enum class Opcode : std::uint8_t {
#define VELKA_OPCODE_ENUM(id, code, text, form, fast) k##id = code,
    VELKA_OPCODES(VELKA_OPCODE_ENUM)
#undef VELKA_OPCODE_ENUM
};

// Must be one more than the highest code in the list, now 108. It sizes the table of names and
// forms and bounds the lookups there, so it has to change together with the list.
inline constexpr int kOpcodeCount = 109;

// Null for a byte that is no opcode.
const char* OpcodeName(int opcode);
ArgumentForm OpcodeArgumentForm(Opcode opcode);

// Type tests of CHECK_TYPE and TEST_TYPE (0-10 objects of a class, 11-15
// primitive kinds); any other number tests false.
enum TypeTest : std::int32_t {
    kTestObject = 0,
    kTestRegExp = 1,
    // Tests for a String object. A primitive string has its own test, 11, and the same split
    // applies to booleans (3 and 12) and numbers (4 and 13).
    kTestString = 2,
    kTestBoolean = 3,
    kTestNumber = 4,
    kTestPlainObject = 5,
    kTestFunction = 6,
    kTestArray = 7,
    kTestDate = 8,
    kTestError = 9,
    kTestMath = 10,
    kTestStringValue = 11,
    kTestBooleanValue = 12,
    kTestNumberValue = 13,
    kTestNull = 14,
    kTestUndefined = 15,
};

// Kinds of CALL.
enum CallKind : std::uint32_t {
    // These values occupy bits 24-31 of the CALL word, above the argument count.
    kCallPlain = 0,
    kCallWithThis = 1,
    kCallConstruct = 2,
};

// Argument of TO_OBJECT (not shown in listings): the converted value is
// only the base of property reads and writes and the this value of a
// method call, so a string, number or boolean may stay primitive until a
// write or call needs its wrapper object.
inline constexpr std::uint32_t kToObjectBaseOnly = 1;

// Bits 24 and 25 of DECLARE_VAR and DECLARE_VAR_DYN.
inline constexpr std::uint32_t kDeclareDontEnum = 1u << 24;
// Both flags are positions in the finished word, so they are combined with it directly. Passed as
// the argument of Instruction they would be shifted left by 8 more bits and lost.
inline constexpr std::uint32_t kDeclareDontDelete = 1u << 25;

// Instruction words: opcode in bits 0-7, the argument in bits 8-31.
inline constexpr std::uint32_t kArgumentLimit = 0xFFFFFF;

// JUMP with offset 3 gives 0x00000305. An argument above kArgumentLimit loses its high bits in the
// shift without any error, so the caller has to check the limit beforehand.
constexpr std::uint32_t Instruction(Opcode opcode, std::uint32_t argument = 0) {
    return static_cast<std::uint32_t>(opcode) | (argument << 8);
}
// PUSH_INT with -2 gives 0xFFFFFE1E: the shift drops the top byte of 0xFFFFFFFE and makes room for
// opcode 0x1E. The cast to unsigned comes first so that no negative number is shifted left.
constexpr std::uint32_t SignedInstruction(Opcode opcode, std::int32_t argument) {
    return static_cast<std::uint32_t>(opcode) | (static_cast<std::uint32_t>(argument) << 8);
}
// LOAD_LOCAL with index 5 and depth 2 gives 0x02000524. The index is masked so that an oversized
// one cannot spill into the depth: 0x10005 is stored as 5. A depth above 255 loses its high bits
// in the shift.
constexpr std::uint32_t IndexInstruction(Opcode opcode, std::uint32_t index, std::uint32_t depth) {
    return static_cast<std::uint32_t>(opcode) | ((index & 0xFFFF) << 8) | (depth << 24);
}
// The result may be a value that no opcode has, because the low byte can hold numbers up to 255.
constexpr Opcode InstructionOpcode(std::uint32_t word) {
    return static_cast<Opcode>(word & 0xFF);
}
constexpr std::uint32_t InstructionU24(std::uint32_t word) {
    return word >> 8;
}
// The cast must precede the shift, so that the sign bit is copied downwards: 0xFFFFFE1E reads back
// as -2, whereas InstructionU24 gives 0xFFFFFE for the same word.
constexpr std::int32_t InstructionS24(std::uint32_t word) {
    return static_cast<std::int32_t>(word) >> 8;
}
constexpr std::uint32_t InstructionIndex16(std::uint32_t word) {
    return (word >> 8) & 0xFFFF;
}
// No mask is needed, since the shift leaves just the top eight bits. For a CALL word this is the
// call kind.
constexpr std::uint32_t InstructionDepth8(std::uint32_t word) {
    return word >> 24;
}

}  // namespace velka
