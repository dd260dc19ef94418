/*
 * Makes functions from text at run time. FunctionConstructor first has its arguments converted to
 * strings on its own frame, then takes the last one as the body and the ones before it as
 * parameter lists. ParseParameterList gathers the names of all the lists in one vector, which is
 * compiled with the body. A fault in a list or in the body is raised as a script syntax error that
 * carries the text concerned.
 */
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
    // Code units from 128 up are accepted unseen; testing this first also means that the table is
    // indexed only with values below 128.
    return c >= 128 || (kCharacterClasses[c] & kClassIdentifierStart);
}

bool IsParameterPart(char16_t c) {
    return c >= 128 || (kCharacterClasses[c] & kClassIdentifierPart);
}

std::u16string_view ViewFrom(const StringValue* text, uint32_t start) {
    // The view shares the string's characters, so it must not outlive them. A start beyond the
    // length would wrap the unsigned subtraction.
    return std::u16string_view(StringChars(text) + start, text->length - start);
}

}  // namespace

bool ParseParameterList(const StringValue* text, std::vector<InternedName*>* names, uint32_t* error_start) {
    const char16_t* chars = StringChars(text);
    uint32_t length = text->length;
    std::u16string name;
    uint32_t name_start = 0;
    bool saw_comma = false;
    for (uint32_t i = 0; i < length; ++i) {
        char16_t c = chars[i];
        if (IsScriptWhiteSpace(c)) continue;
        if (c == u',') {
            if (name.empty()) {
                *error_start = i;
                return false;
            }
            names->push_back(InternName(name.data(), name.size()));
            name.clear();
            saw_comma = true;
            continue;
        }
        bool fits = name.empty() ? IsParameterStart(c) : IsParameterPart(c);
        if (!fits) {
            *error_start = name.empty() ? i : name_start;
            return false;
        }
        if (name.empty()) name_start = i;
        name.push_back(c);
    }
    if (!name.empty()) {
        names->push_back(InternName(name.data(), name.size()));
    } else if (saw_comma) {
        // A comma at the very end: the offending name is the one it closed.
        *error_start = name_start;
        return false;
    }
    // An empty or all-blank text also succeeds, adding no names, since no comma was seen.
    return true;
}

int FunctionConstructor(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    // A nonzero answer means an error or a conversion still under way. In the second case the
    // routine is entered again from its top, so nothing with an effect may stand before this call.
    int converted = ConvertArguments(caller_frame, own_frame, "s", 1);
    if (converted != 0) return converted;
    uint32_t count = own_frame->stack_count;
    std::vector<InternedName*> parameters;
    // Written as i + 1 < count because count is unsigned: with no arguments, count - 1 would wrap.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const StringValue* list = own_frame->stack_data[i].AsString();
        uint32_t error_start = 0;
        if (!ParseParameterList(list, &parameters, &error_start)) {
            return ReportRuntimeError(own_frame, kSyntaxError, kTextParameterList, ViewFrom(list, error_start));
        }
    }
    ExecutionContext* context = CurrentContext();
    StringValue* body = count ? own_frame->stack_data[count - 1].AsString() : NewStringOfLength(0);
    ScriptObject* global = context->GlobalObject();
    ScriptObject* function = CompileFunctionFromText(global, parameters.data(), static_cast<uint32_t>(parameters.size()),
                                                     body, nullptr, 0, nullptr, context->HasDebugInfo());
    if (!function) return ReportRuntimeError(own_frame, kSyntaxError, kTextFunctionBody, ViewFrom(body, 0));
    own_frame->Push(ScriptValue::Object(function));
    return kFrameReturned;
}

}  // namespace velka
