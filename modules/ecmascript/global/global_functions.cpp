/*
 * Implements the global number parsing, number testing and text coding functions, and installs
 * them together with eval on a global object. Converting an argument may have to run script, so a
 * native can return a nonzero answer part way and be entered again with its progress in
 * own_frame->resume. Most of the functions leave this to ConvertFirst and read the converted value
 * from slot 0 of their own frame; parseInt keeps its own count because it converts two values.
 */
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
int ConvertFirst(ScriptFrame* caller_frame, ScriptFrame* own_frame, const char* letter) {
    // Handles the call without arguments here, as undefined is a primitive and needs no script to
    // convert. It becomes "undefined" for 's' and NaN for 'n', which is why isNaN() is true.
    if (caller_frame->stack_count == 0 && own_frame->resume == 0) {
        own_frame->Push(ScriptValue::Undefined());
        own_frame->Top() = *letter == 's' ? PrimitiveToString(own_frame->Top()) : PrimitiveToNumber(own_frame->Top());
        return 0;
    }
    return ConvertArguments(caller_frame, own_frame, letter, 1);
}

using TextCoder = StringValue* (*)(const char16_t*, uint32_t, const char*);

int CodeText(ScriptFrame* caller_frame, ScriptFrame* own_frame, TextCoder coder, const char* set, int failure_text) {
    int answer = ConvertFirst(caller_frame, own_frame, "s");
    // A nonzero answer must be returned untouched: it is either a request to be resumed or a
    // failure. Nothing runs before the conversion, so a resumed call comes straight back to it.
    if (answer != 0) return answer;
    StringValue* text = own_frame->stack_data[0].AsString();
    StringValue* result = coder(StringChars(text), text->length, set);
    // A null result is how a coder reports text it cannot code; the caller's failure_text picks
    // the wording of the URIError.
    if (!result) return ReportRuntimeError(own_frame, kURIError, failure_text);
    return Answer(own_frame, ScriptValue::String(result));
}

// Drops the character set, which escape has no use for, so that the function fits TextCoder.
StringValue* Escape(const char16_t* chars, uint32_t length, const char*) {
    return EscapeText(chars, length);
}

StringValue* Unescape(const char16_t* chars, uint32_t length, const char*) {
    return UnescapeText(chars, length);
}

// parseInt converts both arguments to primitives with hint Number first;
// the resume word is the number of slots converted so far.
int ConvertToPrimitiveNumber(uint32_t slot) {
    // The returned slot + 1 becomes the resume word, which keeps it nonzero even for slot 0.
    CurrentContext()->PushFrame(FrameKind::kPrimitiveNumber, nullptr)->SetTargetNumber(static_cast<int32_t>(slot));
    return static_cast<int>(slot + 1);
}

}  // namespace

int GlobalParseInt(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    uint32_t state = own_frame->resume;
    // With two objects as arguments this function is entered three times. State 0 pushes both and
    // asks for slot 0; state 1 stores that result and asks for slot 1; state 2 stores the second
    // result, skips the loop and parses.
    if (state == 0) {
        own_frame->Push(Argument(caller_frame, 0));
        own_frame->Push(Argument(caller_frame, 1));
    } else {
        // Checked before the pop, because a conversion that ended abnormally is passed on instead
        // of being used as a value.
        if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
        // The result lies on top of the two argument slots, so popping it restores the two-slot
        // layout before it replaces the object in slot state - 1.
        ScriptValue converted = own_frame->Pop();
        own_frame->stack_data[state - 1] = converted;
    }
    for (uint32_t slot = state; slot < 2; ++slot) {
        if (own_frame->stack_data[slot].IsObject()) return ConvertToPrimitiveNumber(slot);
    }
    // Both slots hold primitives from here on, so these conversions cannot call back into script
    // and need no resume state.
    StringValue* text = PrimitiveToString(own_frame->stack_data[0]).AsString();
    ScriptValue radix_value = own_frame->stack_data[1];
    double radix = 0;
    const double* given = nullptr;
    // A null pointer tells ParseIntText that no radix was given. A radix of null is different: it
    // converts to 0 and is passed as a given 0.
    if (!radix_value.IsUndefined()) {
        radix = PrimitiveToNumber(radix_value).AsNumber();
        given = &radix;
    }
    return Answer(own_frame, ScriptValue::Number(ParseIntText(StringChars(text), text->length, given)));
}

int GlobalParseFloat(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int answer = ConvertFirst(caller_frame, own_frame, "s");
    if (answer != 0) return answer;
    StringValue* text = own_frame->stack_data[0].AsString();
    return Answer(own_frame, ScriptValue::Number(StringToNumber(GetChars(text), true, true)));
}

int GlobalIsNaN(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int answer = ConvertFirst(caller_frame, own_frame, "n");
    if (answer != 0) return answer;
    // Tests the converted number, not the argument's type, so isNaN("abc") is true.
    return Answer(own_frame, ScriptValue::Boolean(std::isnan(own_frame->stack_data[0].AsNumber())));
}

int GlobalIsFinite(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    int answer = ConvertFirst(caller_frame, own_frame, "n");
    if (answer != 0) return answer;
    // NaN counts as not finite, so isFinite("abc") is false just as it is for an infinity.
    return Answer(own_frame, ScriptValue::Boolean(std::isfinite(own_frame->stack_data[0].AsNumber())));
}

int GlobalEscape(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    return CodeText(caller_frame, own_frame, Escape, nullptr, 0);
}

int GlobalUnescape(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    return CodeText(caller_frame, own_frame, Unescape, nullptr, 0);
}

int GlobalEncodeUri(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    // One function serves both encoders; the magic only changes which characters are left
    // unescaped.
    return CodeText(caller_frame, own_frame, EncodeUriText, magic == kMagicUriComponent ? kUriComponentUnescapedSet : kUriUnescapedSet,
                    kTextInvalidUriCharacters);
}

int GlobalDecodeUri(ScriptFrame* caller_frame, ScriptFrame* own_frame, int magic) {
    // Decoding passes a reserved set where encoding passes an unescaped set, so the two pairs of
    // sets are not interchangeable.
    return CodeText(caller_frame, own_frame, DecodeUriText, magic == kMagicUriComponent ? kUriComponentReservedSet : kUriReservedSet,
                    kTextMalformedUri);
}

void InstallGlobalFunctions(ScriptObject* global) {
    // The last field is the magic handed to the function. The two URI functions are each listed
    // twice and can tell their entries apart by it alone.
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
