/*
 * Turns compiled code into readable text by walking its words with a single index. DisassembleCode
 * owns the loop, but the per-instruction helper moves the index, because one instruction may take
 * more than one word. Operands that refer to the constant table are looked up there and printed by
 * cell type, with names and strings passing through one escaping routine. All helpers append to a
 * string supplied by the caller and leave the code object unchanged. Nested functions are listed
 * by recursion after the code that holds them.
 */
#include "ecmascript/bytecode/code_disassembler.h"

#include <bit>
#include <cstdio>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

void AppendChars(std::string& out, const char16_t* chars, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) {
        char16_t c = chars[i];
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // The longest escape is six characters and the terminator, since a char16_t needs at
            // most four hex digits.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        }
    }
}

void AppendName(std::string& out, const InternedName* name) {
    if (name) AppendChars(out, name->Chars(), name->length);
    else out += "(anonymous)";
}

void AppendConstant(std::string& out, const CodeObject* code, std::uint32_t index) {
    // An index outside the table is printed as a marker, such as #7? for index 7, instead of being
    // read.
    if (!code->constants || index >= code->constants->count) {
        out += '#';
        out += std::to_string(index);
        out += '?';
        return;
    }
    const void* constant = code->constants->Items()[index];
    if (!constant) {
        out += "null";
        return;
    }
    switch (HeaderCellType(*HeaderOfCell(constant))) {
    case CellType::kLeaf: AppendName(out, static_cast<const InternedName*>(constant)); break;
    case CellType::kString: {
        auto* string = static_cast<const StringValue*>(constant);
        // Text tagged as a pattern is printed without quotes, which sets it apart from an ordinary
        // string constant.
        bool pattern = CellTag(string) == kPatternTextTag;
        if (!pattern) out += '"';
        AppendChars(out, StringChars(string), string->length);
        if (!pattern) out += '"';
        break;
    }
    case CellType::kFunctionTemplate:
        out += "function ";
        AppendName(out, static_cast<const FunctionTemplate*>(constant)->name);
        break;
    default: out += "[object]"; break;
    }
}

// On return `i` stands at the next instruction, whichever path was taken.
void AppendInstruction(std::string& out, const CodeObject* code, std::uint32_t& i) {
    std::uint32_t word = code->code[i];
    std::uint32_t next = i + 1;
    out += std::to_string(i) + ' ';
    // A word with an unknown opcode counts as one word, so the listing resumes at the word after
    // it.
    const char* name = OpcodeName(word & 0xFF);
    if (!name) {
        out += '?';
        out += std::to_string(word & 0xFF);
        out += '\n';
        ++i;
        return;
    }
    out += name;
    Opcode opcode = InstructionOpcode(word);
    switch (OpcodeArgumentForm(opcode)) {
    case ArgumentForm::kNone: break;
    // Jumps count from the following instruction: at index 5 an operand of 3 gives 9 forward and 3
    // back.
    case ArgumentForm::kJumpForward: out += " ->" + std::to_string(next + InstructionU24(word)); break;
    case ArgumentForm::kJumpBack:
        out += " ->" + std::to_string(static_cast<std::int64_t>(next) - InstructionU24(word));
        break;
    case ArgumentForm::kFlag: out += ' ' + std::to_string(InstructionU24(word)); break;
    case ArgumentForm::kSigned:
    case ArgumentForm::kTypeTest: out += ' ' + std::to_string(InstructionS24(word)); break;
    case ArgumentForm::kConstant:
        out += ' ';
        AppendConstant(out, code, InstructionU24(word));
        break;
    case ArgumentForm::kSignedConstant:
        out += ' ';
        // A negative operand wraps to a huge index, so -1 comes out as #4294967295?.
        AppendConstant(out, code, static_cast<std::uint32_t>(InstructionS24(word)));
        break;
    case ArgumentForm::kSlot:
        out += ' ' + std::to_string(InstructionIndex16(word)) + ' ' + std::to_string(InstructionDepth8(word));
        break;
    case ArgumentForm::kNameSkip:
        out += ' ';
        AppendConstant(out, code, InstructionIndex16(word));
        out += ' ' + std::to_string(InstructionDepth8(word));
        break;
    case ArgumentForm::kDeclare:
        out += ' ';
        AppendConstant(out, code, InstructionIndex16(word));
        [[fallthrough]];
    case ArgumentForm::kDeclareFlags:
        if (word & kDeclareDontEnum) out += " DontEnum";
        if (word & kDeclareDontDelete) out += " DontDelete";
        break;
    case ArgumentForm::kDouble:
        // The number's bits lie in the two words after the opcode, low half first. If the code
        // ends before both, no value is printed, yet the index still moves past the end and the
        // caller's loop stops.
        if (next + 1 < code->code_length) {
            std::uint64_t bits = code->code[next] | (static_cast<std::uint64_t>(code->code[next + 1]) << 32);
            char text[32];
            std::snprintf(text, sizeof text, " %.17g", std::bit_cast<double>(bits));
            out += text;
        }
        i += 2;
        break;
    case ArgumentForm::kCall:
        out += ' ' + std::to_string(InstructionIndex16(word)) + ' ' + std::to_string(InstructionDepth8(word));
        break;
    }
    out += '\n';
    ++i;
}

}  // namespace

std::string DisassembleCode(const CodeObject* code) {
    std::string out;
    for (std::uint32_t i = 0; i < code->code_length;) AppendInstruction(out, code, i);
    if (!code->constants) return out;
    for (std::uint32_t k = 0; k < code->constants->count; ++k) {
        const void* constant = code->constants->Items()[k];
        if (!constant || HeaderCellType(*HeaderOfCell(constant)) != CellType::kFunctionTemplate) continue;
        auto* function = static_cast<const FunctionTemplate*>(constant);
        out += "function ";
        AppendName(out, function->name);
        out += ":\n" + DisassembleCode(function->code);
    }
    return out;
}

}  // namespace velka
