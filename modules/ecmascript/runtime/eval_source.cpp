#include "ecmascript/runtime/eval_source.h"

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/compiled_program.h"
#include "ecmascript/bytecode/opcode.h"
#include "ecmascript/compiler/compile_driver.h"
#include "ecmascript/embedding/syntax_error_report.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/syntax/syntax_error_status.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

bool IsNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'$' || c == u'_';
}

bool IsNamePart(char16_t c) {
    return IsNameStart(c) || (c >= u'0' && c <= u'9');
}

// The length of the ASCII identifier at the start of the text (0 when none).
uint32_t NameLength(const char16_t* chars, uint32_t length) {
    if (length == 0 || !IsNameStart(chars[0])) return 0;
    uint32_t n = 1;
    while (n < length && IsNamePart(chars[n])) ++n;
    return n;
}

// The interned name, or null for a reserved word.
InternedName* PlainName(const char16_t* chars, uint32_t length) {
    InternedName* name = InternName(chars, length);
    return IsReservedName(name) ? nullptr : name;
}

// GET_VAR name, [TO_OBJECT, GET_PROPERTY property,] RETURN.
CodeObject* CompileNameAccess(InternedName* name, InternedName* property) {
    uint32_t words[4];
    uint32_t count = 0;
    void* constants[2] = {name, property};
    words[count++] = IndexInstruction(Opcode::kGetVar, 0, 0);
    if (property) {
        words[count++] = Instruction(Opcode::kToObject);
        words[count++] = Instruction(Opcode::kGetProperty, 1);
    }
    words[count++] = Instruction(Opcode::kReturn);
    CodeObjectParts parts{};
    parts.words = words;
    parts.word_count = count;
    parts.constants = constants;
    parts.constant_count = property ? 2 : 1;
    return NewCodeObject(parts);
}

// The code of a lone name or name.name, or null.
CodeObject* CompileFastPath(const StringValue* source) {
    const char16_t* chars = StringChars(source);
    uint32_t length = source->length;
    uint32_t first = NameLength(chars, length);
    if (first == 0) return nullptr;
    if (first == length) {
        InternedName* name = PlainName(chars, first);
        return name ? CompileNameAccess(name, nullptr) : nullptr;
    }
    if (chars[first] != u'.') return nullptr;
    uint32_t second = NameLength(chars + first + 1, length - first - 1);
    if (second == 0 || first + 1 + second != length) return nullptr;
    InternedName* name = PlainName(chars, first);
    InternedName* property = PlainName(chars + first + 1, second);
    return name && property ? CompileNameAccess(name, property) : nullptr;
}

// The eval text as a program returning its completion value, its source
// kept when the calling code keeps its own; null after raising SyntaxError.
CodeObject* CompileEvalProgram(CodeObject* caller_code, ScriptFrame* frame, StringValue* source) {
    SourceSegment segment{StringChars(source), static_cast<int>(source->length)};
    ScriptGlobalObject* realm = AsGlobalObject(CurrentContext()->GlobalObject());
    SyntaxErrorReport report;
    CompiledProgram* program;
    try {
        program = CompileEvalCode(&segment, 1, realm ? &realm->defined_names : nullptr,
                                  caller_code->debug_info != nullptr, &report);
    } catch (int status) {
        if (status != kStatusSyntaxError) throw;
        // The error is left on the frame; EvalSource answers false.
        (void)ReportRuntimeError(frame, kSyntaxError, kNoErrorText, std::u16string_view(report.text));
        return nullptr;
    }
    CodeObject* code = program->code;
    delete program;
    return code;
}

}  // namespace

bool EvalSource(CodeObject* caller_code, ScriptFrame* frame, StringValue* source) {
    CodeObject* code = CompileFastPath(source);
    if (!code) code = CompileEvalProgram(caller_code, frame, source);
    if (!code) return false;
    CurrentContext()->PushFrame(FrameKind::kCode, code);
    return true;
}

}  // namespace velka
