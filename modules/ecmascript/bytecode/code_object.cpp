#include "ecmascript/bytecode/code_object.h"

#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

CodeObject* AllocateCode(std::size_t extraWords) {
    std::size_t size = sizeof(CodeObject) + sizeof(std::uint32_t) * extraWords;
    auto* code = static_cast<CodeObject*>(AllocateCell(size, CellType::kCodeObject));
    std::memset(code, 0, sizeof(CodeObject));
    return code;
}

bool DebugProperty(ScriptObject* info, PredefinedName name, ScriptValue* out) {
    return info->GetName(Predefined(name), out, info) == kPropertyFound;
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
    if (parts.constantCount) {
        table = NewConstantTable(parts.constantCount);
        std::memcpy(table->Items(), parts.constants, sizeof(void*) * parts.constantCount);
    }
    CodeObject* code = AllocateCode(std::size_t{parts.wordCount} + parts.lineCount);
    auto* words = reinterpret_cast<std::uint32_t*>(code + 1);
    if (parts.wordCount) std::memcpy(words, parts.words, sizeof(std::uint32_t) * parts.wordCount);
    if (parts.lineCount)
        std::memcpy(words + parts.wordCount, parts.lines, sizeof(std::uint32_t) * parts.lineCount);
    code->code = words;
    code->constants = table;
    code->codeLength = parts.wordCount;
    code->lineCount = parts.lineCount;
    code->debugInfo = parts.debugInfo;
    code->functionIndex = parts.functionIndex;
    code->programNumber = parts.programNumber;
    return code;
}

CodeObject* NewBuiltinCodeObject(const std::uint32_t* words, std::uint32_t wordCount, std::uint32_t constantCount) {
    CodeObject* code = AllocateCode(0);
    code->code = words;
    code->codeLength = wordCount;
    if (constantCount) code->constants = NewConstantTable(constantCount);
    return code;
}

void TraceCodeObject(void* cell) {
    auto* code = static_cast<CodeObject*>(cell);
    GcPush(code->constants);
    GcPush(code->debugInfo);
}

int FindLineEntry(const std::uint32_t* entries, std::uint32_t count, std::uint32_t instructionIndex) {
    std::uint32_t i = 0;
    while (i < count && (entries[i] >> 16) < instructionIndex) ++i;
    if (i > 0 && (i == count || (entries[i] >> 16) > instructionIndex)) --i;
    return i < count ? static_cast<int>(i) : -1;
}

SourcePosition FindSourcePosition(const CodeObject* code, std::uint32_t instructionIndex) {
    SourcePosition position;
    int entry = FindLineEntry(code->LineEntries(), code->lineCount, instructionIndex);
    if (entry >= 0) position.line = static_cast<int>(code->LineEntries()[entry] & 0xFFFF);
    ScriptObject* info = code->debugInfo;
    if (!info) return position;
    DebugText(info, PredefinedName::kDebugOrigin, &position.url, &position.urlLength);
    DebugText(info, PredefinedName::kDebugKind, &position.kind, &position.kindLength);
    ScriptValue value;
    if (DebugProperty(info, PredefinedName::kDebugSequence, &value) && value.IsNumber())
        position.sequence = static_cast<int>(value.AsNumber());
    if (DebugProperty(info, PredefinedName::kDebugParseMode, &value) && !PrimitiveToBoolean(value).AsBoolean())
        position.reparseMode = 1;
    return position;
}

}  // namespace velka
