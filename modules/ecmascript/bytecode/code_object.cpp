/*
 * Builds code objects and finds the source position of an instruction. A generated code object is
 * packed into one cell, with its words and line entries copied behind the fields, while one for a
 * built-in refers to words held elsewhere. Position lookup combines the line table with named
 * properties of the debug information, and whatever is absent keeps its default in the result.
 */
#include "ecmascript/bytecode/code_object.h"

#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

CodeObject* AllocateCode(std::size_t extra_words) {
    std::size_t size = sizeof(CodeObject) + sizeof(std::uint32_t) * extra_words;
    auto* code = static_cast<CodeObject*>(AllocateCell(size, CellType::kCodeObject));
    // Only the fixed fields are cleared, so pointers and counts the caller does not set read as
    // null and zero. The extra words are not cleared here and the caller must fill them all.
    std::memset(code, 0, sizeof(CodeObject));
    return code;
}

bool DebugProperty(ScriptObject* info, PredefinedName name, ScriptValue* out) {
    return info->GetName(Predefined(name), out, info) == GetAnswer::kFound;
}

void DebugText(ScriptObject* info, PredefinedName name, const char16_t** text, std::uint32_t* length) {
    ScriptValue value;
    if (DebugProperty(info, name, &value) && value.IsString()) {
        *text = StringChars(value.AsString());
        *length = value.AsString()->length;
    }
}

}  // namespace

CodeObject* NewCodeObject(const CodeObjectParts& parts) {
    // Allocation never collects, so the table needs no rooting until the
    // code object holds it.
    ConstantTable* table = nullptr;
    if (parts.constant_count) {
        table = NewConstantTable(parts.constant_count);
        std::memcpy(table->Items(), parts.constants, sizeof(void*) * parts.constant_count);
    }
    CodeObject* code = AllocateCode(std::size_t{parts.word_count} + parts.line_count);
    auto* words = reinterpret_cast<std::uint32_t*>(code + 1);
    if (parts.word_count) std::memcpy(words, parts.words, sizeof(std::uint32_t) * parts.word_count);
    if (parts.line_count)
        std::memcpy(words + parts.word_count, parts.lines, sizeof(std::uint32_t) * parts.line_count);
    // Points into this same cell, so the words live exactly as long as the code object.
    code->code = words;
    code->constants = table;
    code->code_length = parts.word_count;
    code->line_count = parts.line_count;
    code->debug_info = parts.debug_info;
    code->function_index = parts.function_index;
    code->program_number = parts.program_number;
    return code;
}

CodeObject* NewBuiltinCodeObject(const std::uint32_t* words, std::uint32_t word_count, std::uint32_t constant_count) {
    CodeObject* code = AllocateCode(0);
    code->code = words;
    code->code_length = word_count;
    if (constant_count) code->constants = NewConstantTable(constant_count);
    return code;
}

void TraceCodeObject(void* cell) {
    auto* code = static_cast<CodeObject*>(cell);
    // The instruction pointer is not pushed, since it leads into this very cell or to static
    // words.
    GcPush(code->constants);
    GcPush(code->debug_info);
}

// Entries must ascend by instruction index. With entries starting at 0, 5 and 9, index 7 stops the
// scan at 9 and steps back to position 1, index 5 stays on its exact match, and index 20 runs off
// the end and steps back to position 2. An index before the first entry answers 0, and an empty
// table answers -1.
int FindLineEntry(const std::uint32_t* entries, std::uint32_t count, std::uint32_t instruction_index) {
    std::uint32_t i = 0;
    while (i < count && (entries[i] >> 16) < instruction_index) ++i;
    if (i > 0 && (i == count || (entries[i] >> 16) > instruction_index)) --i;
    return i < count ? static_cast<int>(i) : -1;
}

SourcePosition FindSourcePosition(const CodeObject* code, std::uint32_t instruction_index) {
    SourcePosition position;
    int entry = FindLineEntry(code->LineEntries(), code->line_count, instruction_index);
    if (entry >= 0) position.line = static_cast<int>(code->LineEntries()[entry] & 0xFFFF);
    ScriptObject* info = code->debug_info;
    if (!info) return position;
    DebugText(info, PredefinedName::kDebugOrigin, &position.url, &position.url_length);
    DebugText(info, PredefinedName::kDebugKind, &position.kind, &position.kind_length);
    ScriptValue value;
    if (DebugProperty(info, PredefinedName::kDebugSequence, &value) && value.IsNumber())
        position.sequence = static_cast<int>(value.AsNumber());
    // A missing property keeps 0. Only one that is present and converts to false sets 1.
    if (DebugProperty(info, PredefinedName::kDebugParseMode, &value) && !PrimitiveToBoolean(value).AsBoolean())
        position.reparse_mode = 1;
    return position;
}

}  // namespace velka
