/*
 * Checks the bytecode layer from single instruction words up to whole programs. Code objects are
 * built by hand, then read back through the disassembler, the line lookup and the source position
 * lookup. Other tests build function templates from static tables, or force garbage collections
 * and compare the live heap size to see what a compiled program keeps alive. Names, strings and
 * objects come from the shared engine state, so the tests that need them run on the engine
 * fixture.
 */
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "ecmascript/bytecode/code_disassembler.h"
#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/bytecode/template_source.h"
#include "ecmascript/embedding/builtin_function_builder.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "engine_fixture.h"

namespace velka {
namespace {

class CodeObjectTest : public EngineTest {
protected:
    // The vectors are often temporaries that end with the calling statement, while the tests read
    // the code object later, so its contents must not depend on them. The trailing 3 and 7 come
    // back as function_index and program_number in the disassembly test.
    static CodeObject* Code(const std::vector<std::uint32_t>& words, const std::vector<void*>& constants = {},
                            const std::vector<std::uint32_t>& lines = {}, ScriptObject* debug_info = nullptr) {
        return NewCodeObject({words.data(), static_cast<std::uint32_t>(words.size()), constants.data(),
                              static_cast<std::uint32_t>(constants.size()), lines.data(),
                              static_cast<std::uint32_t>(lines.size()), debug_info, 3, 7});
    }
    static void Collect() { GcCollect(GcReason::kThresholdPassed); }
};

TEST(OpcodeTableTest, EveryCodeHasItsNameAndArgumentForm) {
    EXPECT_STREQ(OpcodeName(0), "NOP");
    EXPECT_STREQ(OpcodeName(70), "FORWARD_ARGUMENTS");
    EXPECT_STREQ(OpcodeName(108), "REGEXP_EXEC");
    // 108 is the last code, so 109 and -1 test both ends of the range and must give null instead
    // of reading past the table.
    EXPECT_EQ(OpcodeName(109), nullptr);
    EXPECT_EQ(OpcodeName(-1), nullptr);
    for (int code = 0; code < kOpcodeCount; ++code) EXPECT_NE(OpcodeName(code), nullptr) << code;
    EXPECT_EQ(OpcodeArgumentForm(Opcode::kJumpBackIfTrue), ArgumentForm::kJumpBack);
    EXPECT_EQ(OpcodeArgumentForm(Opcode::kCallFinally), ArgumentForm::kJumpForward);
    EXPECT_EQ(OpcodeArgumentForm(Opcode::kPushCallThis), ArgumentForm::kNameSkip);
    EXPECT_EQ(OpcodeArgumentForm(Opcode::kPushDouble), ArgumentForm::kDouble);
}

TEST(OpcodeTableTest, ArgumentFieldsReadBackAsTheirForms) {
    // -8388608 is -2^23, the lowest value of a signed 24-bit operand. Reading it back requires
    // extending the sign to 32 bits.
    std::uint32_t word = SignedInstruction(Opcode::kPushInt, -8388608);
    EXPECT_EQ(InstructionOpcode(word), Opcode::kPushInt);
    EXPECT_EQ(InstructionS24(word), -8388608);
    EXPECT_EQ(InstructionU24(Instruction(Opcode::kJump, 0xFFFFFF)), 0xFFFFFFu);
    // Both fields hold their largest value, 16 bits and 8 bits, so an overlap between them or with
    // the opcode would change a result.
    word = IndexInstruction(Opcode::kGetVar, 0xFFFF, 255);
    EXPECT_EQ(InstructionIndex16(word), 0xFFFFu);
    EXPECT_EQ(InstructionDepth8(word), 255u);
    // A declaration flag shares the word with the name index and must not leak into it.
    EXPECT_EQ(InstructionIndex16(IndexInstruction(Opcode::kDeclareVar, 5, 0) | kDeclareDontDelete), 5u);
}

TEST_F(CodeObjectTest, DisassemblyReadsJumpsDoublesAndConstants) {
    double half = 0.5;
    // The double travels as two code words after its instruction, low half first.
    auto bits = std::bit_cast<std::uint64_t>(half);
    std::vector<void*> constants = {InternAsciiName("x"), NewAsciiString("text"),
                                    NewSlotTemplate(Code({Instruction(Opcode::kReturn)}), InternAsciiName("f"), 0, 0, 0,
                                                    kNoArgumentsSlot)};
    // Jump operands count from the following instruction: JUMP 0 at offset 0 leads to 1, and
    // JUMP_BACK 1 at offset 1 leads back to 1. Offsets count words, so PUSH_DOUBLE at 2 takes
    // three of them and GET_VAR follows at 5. Operands such as 0 in GET_VAR and 1 in PUSH_STRING
    // are positions in the constants list.
    CodeObject* code = Code({Instruction(Opcode::kJump, 0), Instruction(Opcode::kJumpBack, 1),
                             Instruction(Opcode::kPushDouble), static_cast<std::uint32_t>(bits),
                             static_cast<std::uint32_t>(bits >> 32), IndexInstruction(Opcode::kGetVar, 0, 2),
                             Instruction(Opcode::kPushString, 1), Instruction(Opcode::kMakeClosure, 2),
                             IndexInstruction(Opcode::kDeclareVar, 0, 0) | kDeclareDontEnum,
                             IndexInstruction(Opcode::kCall, 3, kCallConstruct), Instruction(Opcode::kReturn)},
                            constants);
    EXPECT_EQ(DisassembleCode(code),
              "0 JUMP ->1\n"
              "1 JUMP_BACK ->1\n"
              "2 PUSH_DOUBLE 0.5\n"
              "5 GET_VAR x 2\n"
              "6 PUSH_STRING \"text\"\n"
              "7 MAKE_CLOSURE function f\n"
              "8 DECLARE_VAR x DontEnum\n"
              "9 CALL 3 2\n"
              "10 RETURN\n"
              "function f:\n"
              "0 RETURN\n");
    EXPECT_EQ(code->function_index, 3);
    EXPECT_EQ(code->program_number, 7);
}

TEST_F(CodeObjectTest, LineLookupFindsTheStatementOfAnInstruction) {
    // An entry pairs a source line with the first instruction of its statement. The lookup picks
    // the last entry that starts at or before the instruction: 6 lies between 3 and 7 and gives
    // entry 1, and 100 still belongs to the last entry.
    std::vector<std::uint32_t> lines = {LineEntry(1, 0), LineEntry(4, 3), LineEntry(9, 7)};
    struct Case {
        std::uint32_t instruction;
        int entry;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {100, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(FindLineEntry(lines.data(), 3, c.instruction), c.entry) << c.instruction;
    EXPECT_EQ(FindLineEntry(lines.data(), 0, 0), -1);
    // An instruction before the first entry falls back to entry 0; only an empty table gives -1.
    std::vector<std::uint32_t> late = {LineEntry(2, 5)};
    EXPECT_EQ(FindLineEntry(late.data(), 1, 1), 0);
}

TEST_F(CodeObjectTest, SourcePositionReadsTheDebugInformation) {
    ScriptObject* info = NewObject(nullptr, ClassId::kObject);
    info->PutName(Predefined(PredefinedName::kDebugOrigin), ScriptValue::String(NewAsciiString("http://a/")), info, 0);
    info->PutName(Predefined(PredefinedName::kDebugKind), ScriptValue::String(NewAsciiString("inline")), info, 0);
    info->PutName(Predefined(PredefinedName::kDebugSequence), ScriptValue::Number(2), info, 0);
    // A stored false is reported as reparse_mode 1, which keeps it apart from the 0 that code
    // without debug information gives below.
    info->PutName(Predefined(PredefinedName::kDebugParseMode), ScriptValue::Boolean(false), info, 0);
    CodeObject* code =
        Code({Instruction(Opcode::kPushUndefined), Instruction(Opcode::kReturn)}, {}, {LineEntry(12, 1)}, info);
    SourcePosition position = FindSourcePosition(code, 1);
    EXPECT_EQ(position.line, 12);
    EXPECT_EQ(std::u16string(position.url, position.url_length), u"http://a/");
    EXPECT_EQ(std::u16string(position.kind, position.kind_length), u"inline");
    EXPECT_EQ(position.sequence, 2);
    EXPECT_EQ(position.reparse_mode, 1);

    SourcePosition bare = FindSourcePosition(Code({Instruction(Opcode::kReturn)}), 0);
    EXPECT_EQ(bare.line, -1);
    EXPECT_EQ(bare.url_length, 0u);
    EXPECT_EQ(bare.reparse_mode, 0);
}

TEST_F(CodeObjectTest, ACompiledProgramKeepsItsCodeConstantsAndTemplatesAlive) {
    // Garbage left by the setup is collected first, so the baseline counts just what stays alive
    // anyway.
    Collect();
    Collect();
    std::size_t baseline = EngineState().heap.live_bytes;
    CodeObject* inner = Code({Instruction(Opcode::kPushString, 0), Instruction(Opcode::kReturn)},
                             {NewAsciiString("inner")});
    FunctionTemplate* function = NewSlotTemplate(inner, nullptr, kTemplateArguments, 1, 2, 1);
    // The references form a chain: program, outer code, function template, inner code, string
    // constant. The disassembly after the collection walks the whole chain, so an object freed too
    // early would be noticed there.
    auto* program = CompiledProgram::Create(Code({Instruction(Opcode::kMakeClosure, 0)}, {function}));
    Collect();
    EXPECT_GT(EngineState().heap.live_bytes, baseline);
    EXPECT_EQ(DisassembleCode(program->code),
              "0 MAKE_CLOSURE function (anonymous)\nfunction (anonymous):\n0 PUSH_STRING \"inner\"\n1 RETURN\n");
    EXPECT_TRUE(function->IsSlotForm());
    // The caller passed just kTemplateArguments; NewSlotTemplate adds the slot form flag itself.
    EXPECT_EQ(function->flags, kTemplateSlotForm | kTemplateArguments);
    // Deleting the program ends its hold on the chain, so the next collection must bring the heap
    // back to exactly the baseline.
    delete program;
    Collect();
    EXPECT_EQ(EngineState().heap.live_bytes, baseline);
}

// Serves as the nested builder that the table test names after kBuiltinFunction. It has no name,
// and its single constant is the empty string.
FunctionTemplate* BuildInner() {
    static const std::uint32_t code[] = {Instruction(Opcode::kPushString, 0), Instruction(Opcode::kReturn)};
    static const BuiltinWord list[] = {kBuiltinEmptyString, kBuiltinTemplate, 1, kNoArgumentsSlot, kBuiltinEnd};
    return BuildBuiltinFunction(nullptr, kTemplateSlotForm, 0, code, 2, 1, list);
}

TEST_F(CodeObjectTest, APrecompiledTableBuildsItsTemplate) {
    static const std::uint32_t code[] = {Instruction(Opcode::kPushUndefined), Instruction(Opcode::kReturn)};
    // The list is read in order and fills constants as it goes: alpha, beta, gamma, delta, the
    // function from BuildInner and a predefined name, which makes the six announced below. The
    // word 1000 + 5 selects predefined name 5. The template entry supplies 4 slots and arguments
    // slot 2.
    static const BuiltinWord list[] = {
        kBuiltinName, "alpha", 9, kBuiltinIgnored, 999, kBuiltinWideName, u"beta",
        kBuiltinTemplate, 4, 2,  // builds the template, fills no constant
        kBuiltinString, "gamma", kBuiltinWideString, u"delta", kBuiltinFunction, BuildInner, 1000 + 5,
        kBuiltinEnd};
    FunctionTemplate* function = BuildBuiltinFunction("outer", kTemplateSlotForm, 2, code, 2, 6, list);
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->name, InternAsciiName("outer"));
    EXPECT_EQ(function->parameter_count, 2);
    EXPECT_EQ(function->slot_count, 4);
    EXPECT_EQ(function->arguments_slot, 2);
    CodeObject* built = function->code;
    // The code object points at the static array itself, so a precompiled instruction array must
    // live as long as the function built from it.
    EXPECT_EQ(built->code, code);
    EXPECT_EQ(built->line_count, 0u);
    EXPECT_EQ(built->debug_info, nullptr);
    EXPECT_EQ(built->function_index, 0);
    void** constants = built->constants->Items();
    // Names are interned, so comparing pointers is enough here, while the string constants below
    // are compared by their text.
    EXPECT_EQ(constants[0], InternAsciiName("alpha"));
    EXPECT_EQ(constants[1], InternAsciiName("beta"));
    EXPECT_EQ(Text(static_cast<StringValue*>(constants[2])), u"gamma");
    EXPECT_EQ(Text(static_cast<StringValue*>(constants[3])), u"delta");
    auto* inner = static_cast<FunctionTemplate*>(constants[4]);
    EXPECT_EQ(inner->code->constants->Items()[0], EngineState().empty_string);
    EXPECT_EQ(constants[5], Predefined(static_cast<PredefinedName>(5)));
}

TEST_F(CodeObjectTest, AMalformedPrecompiledTableIsRefused) {
    static const std::uint32_t code[] = {Instruction(Opcode::kReturn)};
    // Two constants are listed but the call announces room for one, so the builder must throw
    // instead of writing past the end.
    static const BuiltinWord overfilled[] = {kBuiltinEmptyString, kBuiltinEmptyString, kBuiltinEnd};
    EXPECT_THROW(BuildBuiltinFunction(nullptr, 1, 0, code, 1, 1, overfilled), int);
    // A list that ends without a template entry leaves nothing to return and also throws an int.
    static const BuiltinWord no_template[] = {kBuiltinEnd};
    EXPECT_THROW(BuildBuiltinFunction(nullptr, 1, 0, code, 1, 0, no_template), int);
}

TEST_F(CodeObjectTest, AFunctionWithoutKeptSourcePrintsAsNativeCode) {
    CodeObject* code = Code({Instruction(Opcode::kReturn)});
    StringValue* out = NewAsciiString("");
    // The text is appended to the string passed in, and the result is the returned string, so the
    // caller has to take it over. A name is followed by a space before the parentheses.
    out = AppendTemplateSource(NewSlotTemplate(code, InternAsciiName("walk"), 0, 0, 0, kNoArgumentsSlot), out);
    EXPECT_EQ(Text(out), u"function walk () { [native code] }");
    out = AppendTemplateSource(NewSlotTemplate(code, nullptr, 0, 0, 0, kNoArgumentsSlot), NewAsciiString(""));
    EXPECT_EQ(Text(out), u"function () { [native code] }");
}

}  // namespace
}  // namespace velka
