/*
 * Expands the opcode list into a table indexed by opcode number, so the list must stay in
 * ascending order without gaps. Lookups check the range first, because a byte taken from an
 * instruction word can exceed the last opcode.
 */
#include "ecmascript/bytecode/opcode.h"

namespace velka {

namespace {

struct OpcodeInfo {
    const char* name;
    ArgumentForm form;
};

constexpr OpcodeInfo kOpcodes[kOpcodeCount] = {
#define VELKA_OPCODE_INFO(id, code, text, form, fast) {text, ArgumentForm::form},
    VELKA_OPCODES(VELKA_OPCODE_INFO)
#undef VELKA_OPCODE_INFO
};

#define VELKA_OPCODE_CHECK(id, code, text, form, fast) static_assert(static_cast<int>(Opcode::k##id) == code);
VELKA_OPCODES(VELKA_OPCODE_CHECK)
#undef VELKA_OPCODE_CHECK

}  // namespace

const char* OpcodeName(int opcode) {
    if (opcode < 0 || opcode >= kOpcodeCount) return nullptr;
    return kOpcodes[opcode].name;
}

ArgumentForm OpcodeArgumentForm(Opcode opcode) {
    int code = static_cast<int>(opcode);
    return code < kOpcodeCount ? kOpcodes[code].form : ArgumentForm::kNone;
}

}  // namespace velka
