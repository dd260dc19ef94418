#include "ecmascript/global/global_functions.h"

#include <cmath>
#include <iterator>

#include "ecmascript/functions/native_arguments.h"
#include "ecmascript/functions/native_convention.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/global/parse_int.h"
#include "ecmascript/global/uri_coding.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr int kTextInvalidUriCharacters = 45;
constexpr int kTextMalformedUri = 46;

// Converts the first argument (undefined when there is none) by the
// signature letter onto the own frame: 0 when done, else what to answer.
int ConvertFirst(ScriptFrame* callerFrame, ScriptFrame* ownFrame, const char* letter) {
    if (callerFrame->stackCount == 0 && ownFrame->resume == 0) {
        ownFrame->Push(ScriptValue::Undefined());
        ownFrame->Top() = *letter == 's' ? PrimitiveToString(ownFrame->Top()) : PrimitiveToNumber(ownFrame->Top());
        return 0;
    }
    return ConvertArguments(callerFrame, ownFrame, letter, 1);
}

using TextCoder = StringValue* (*)(const char16_t*, uint32_t, const char*);

int CodeText(ScriptFrame* callerFrame, ScriptFrame* ownFrame, TextCoder coder, const char* set, int failureText) {
    int answer = ConvertFirst(callerFrame, ownFrame, "s");
    if (answer != 0) return answer;
    StringValue* text = ownFrame->stackData[0].AsString();
    StringValue* result = coder(StringChars(text), text->length, set);
    if (!result) return ReportRuntimeError(ownFrame, kURIError, failureText);
    return Answer(ownFrame, ScriptValue::String(result));
}

StringValue* Escape(const char16_t* chars, uint32_t length, const char*) {
    return EscapeText(chars, length);
}

StringValue* Unescape(const char16_t* chars, uint32_t length, const char*) {
    return UnescapeText(chars, length);
}

// parseInt converts both arguments to primitives with hint Number first;
// the resume word is the number of slots converted so far.
int ConvertToPrimitiveNumber(uint32_t slot) {
    CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(static_cast<int32_t>(slot));
    return static_cast<int>(slot + 1);
}

}  // namespace

int GlobalParseInt(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    uint32_t state = ownFrame->resume;
    if (state == 0) {
        ownFrame->Push(Argument(callerFrame, 0));
        ownFrame->Push(Argument(callerFrame, 1));
    } else {
        if (!IsNormalCompletion(ownFrame->status)) return ownFrame->status;
        ScriptValue converted = ownFrame->Pop();
        ownFrame->stackData[state - 1] = converted;
    }
    for (uint32_t slot = state; slot < 2; ++slot) {
        if (ownFrame->stackData[slot].IsObject()) return ConvertToPrimitiveNumber(slot);
    }
    StringValue* text = PrimitiveToString(ownFrame->stackData[0]).AsString();
    ScriptValue radixValue = ownFrame->stackData[1];
    double radix = 0;
    const double* given = nullptr;
    if (!radixValue.IsUndefined()) {
        radix = PrimitiveToNumber(radixValue).AsNumber();
        given = &radix;
    }
    return Answer(ownFrame, ScriptValue::Number(ParseIntText(StringChars(text), text->length, given)));
}

int GlobalParseFloat(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int answer = ConvertFirst(callerFrame, ownFrame, "s");
    if (answer != 0) return answer;
    StringValue* text = ownFrame->stackData[0].AsString();
    return Answer(ownFrame, ScriptValue::Number(StringToNumber(GetChars(text), true, true)));
}

int GlobalIsNaN(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int answer = ConvertFirst(callerFrame, ownFrame, "n");
    if (answer != 0) return answer;
    return Answer(ownFrame, ScriptValue::Boolean(std::isnan(ownFrame->stackData[0].AsNumber())));
}

int GlobalIsFinite(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    int answer = ConvertFirst(callerFrame, ownFrame, "n");
    if (answer != 0) return answer;
    return Answer(ownFrame, ScriptValue::Boolean(std::isfinite(ownFrame->stackData[0].AsNumber())));
}

int GlobalEscape(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    return CodeText(callerFrame, ownFrame, Escape, nullptr, 0);
}

int GlobalUnescape(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    return CodeText(callerFrame, ownFrame, Unescape, nullptr, 0);
}

int GlobalEncodeUri(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    return CodeText(callerFrame, ownFrame, EncodeUriText, magic == kMagicUriComponent ? kUriComponentUnescapedSet : kUriUnescapedSet,
                    kTextInvalidUriCharacters);
}

int GlobalDecodeUri(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int magic) {
    return CodeText(callerFrame, ownFrame, DecodeUriText, magic == kMagicUriComponent ? kUriComponentReservedSet : kUriReservedSet,
                    kTextMalformedUri);
}

void InstallGlobalFunctions(ScriptObject* global) {
    static constexpr NativeFunctionEntry kEntries[] = {
        {PredefinedName::kEval, GlobalEval, 1, kMagicCallerScope},
        {PredefinedName::kParseInt, GlobalParseInt, 2, 0},
        {PredefinedName::kParseFloat, GlobalParseFloat, 1, 0},
        {PredefinedName::kEscape, GlobalEscape, 1, 0},
        {PredefinedName::kUnescape, GlobalUnescape, 1, 0},
        {PredefinedName::kIsNaN, GlobalIsNaN, 1, 0},
        {PredefinedName::kIsFinite, GlobalIsFinite, 1, 0},
        {PredefinedName::kEncodeURI, GlobalEncodeUri, 1, kMagicWholeUri},
        {PredefinedName::kEncodeURIComponent, GlobalEncodeUri, 1, kMagicUriComponent},
        {PredefinedName::kDecodeURI, GlobalDecodeUri, 1, kMagicWholeUri},
        {PredefinedName::kDecodeURIComponent, GlobalDecodeUri, 1, kMagicUriComponent},
    };
    InstallNativeFunctions(global, global, kEntries, std::size(kEntries));
}

}  // namespace velka
