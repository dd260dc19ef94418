#include "ecmascript/functions/function_constructor.h"

#include <string>
#include <vector>

#include "ecmascript/functions/compile_function_from_text.h"
#include "ecmascript/functions/native_convention.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/character_classes.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

bool IsParameterStart(char16_t c) {
    return c >= 128 || (kCharacterClasses[c] & kClassIdentifierStart);
}

bool IsParameterPart(char16_t c) {
    return c >= 128 || (kCharacterClasses[c] & kClassIdentifierPart);
}

std::u16string_view ViewFrom(const StringValue* text, uint32_t start) {
    return std::u16string_view(StringChars(text) + start, text->length - start);
}

}  // namespace

bool ParseParameterList(const StringValue* text, std::vector<InternedName*>* names, uint32_t* errorStart) {
    const char16_t* chars = StringChars(text);
    uint32_t length = text->length;
    std::u16string name;
    uint32_t nameStart = 0;
    bool sawComma = false;
    for (uint32_t i = 0; i < length; ++i) {
        char16_t c = chars[i];
        if (IsScriptWhiteSpace(c)) continue;
        if (c == u',') {
            if (name.empty()) {
                *errorStart = i;
                return false;
            }
            names->push_back(InternName(name.data(), name.size()));
            name.clear();
            sawComma = true;
            continue;
        }
        bool fits = name.empty() ? IsParameterStart(c) : IsParameterPart(c);
        if (!fits) {
            *errorStart = name.empty() ? i : nameStart;
            return false;
        }
        if (name.empty()) nameStart = i;
        name.push_back(c);
    }
    if (!name.empty()) {
        names->push_back(InternName(name.data(), name.size()));
    } else if (sawComma) {
        // A comma at the very end: the offending name is the one it closed.
        *errorStart = nameStart;
        return false;
    }
    return true;
}

int FunctionConstructor(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int converted = ConvertArguments(callerFrame, ownFrame, "s", 1);
    if (converted != 0) return converted;
    uint32_t count = ownFrame->stackCount;
    std::vector<InternedName*> parameters;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const StringValue* list = ownFrame->stackData[i].AsString();
        uint32_t errorStart = 0;
        if (!ParseParameterList(list, &parameters, &errorStart)) {
            return ReportRuntimeError(ownFrame, kSyntaxError, kTextParameterList, ViewFrom(list, errorStart));
        }
    }
    ExecutionContext* context = CurrentContext();
    StringValue* body = count ? ownFrame->stackData[count - 1].AsString() : NewStringOfLength(0);
    ScriptObject* global = context->GlobalObject();
    ScriptObject* function = CompileFunctionFromText(global, parameters.data(), static_cast<uint32_t>(parameters.size()),
                                                     body, nullptr, 0, nullptr, context->HasDebugInfo());
    if (!function) return ReportRuntimeError(ownFrame, kSyntaxError, kTextFunctionBody, ViewFrom(body, 0));
    ownFrame->Push(ScriptValue::Object(function));
    return kFrameReturned;
}

}  // namespace velka
