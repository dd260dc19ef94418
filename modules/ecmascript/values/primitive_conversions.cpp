/*
 * Converts script primitives between text, number and boolean by switching on the value's tag, and
 * cuts doubles down to integral or 32-bit values. Text takes the longest path: PrimitiveToNumber
 * makes a terminated copy, StringToNumber handles white space, sign and "Infinity", and
 * ParseRadixInteger or ParseDecimalPrefix reads the digits. Both readers report where they
 * stopped, and StringToNumber takes a stop at the start as no number. NaN, infinity and the empty
 * string come from the engine state.
 */
#include "ecmascript/values/primitive_conversions.h"

#include <cmath>
#include <cstring>

#include "core/allocation.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/numbers/digits_to_double.h"
#include "ecmascript/values/character_classes.h"
#include "ecmascript/values/number_text.h"
#include "ecmascript/values/shared_strings.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Conversions keep short texts on the stack.
constexpr size_t kStackDigits = 128;
constexpr uint32_t kStackChars = 31;
constexpr char16_t kInfinity[] = u"Infinity";
constexpr size_t kInfinityLength = 8;

// Compares character by character, so a shorter text stops at its 0.
bool StartsWithInfinity(const char16_t* at) {
    for (size_t i = 0; i < kInfinityLength; ++i) {
        if (at[i] != kInfinity[i]) return false;
    }
    return true;
}

// A buffer on the stack for short texts and on the heap for long ones.
template <typename Char, size_t kStackSize>
class ScratchText {
public:
    // The size includes the terminator: with kStackDigits at 128, a text of 127 characters stays
    // on the stack and one of 128 goes to the heap.
    explicit ScratchText(size_t size)
        : chars_(size <= kStackSize ? stack_ : static_cast<Char*>(AllocateOrThrow(size * sizeof(Char)))) {}
    ~ScratchText() {
        if (chars_ != stack_) Deallocate(chars_);
    }
    // A copy would point into the other object's stack_ or free the same heap block twice.
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    Char* Get() { return chars_; }

private:
    Char stack_[kStackSize];
    Char* chars_;
};

const char16_t* SkipWhiteSpace(const char16_t* at) {
    while (*at && IsScriptWhiteSpace(*at)) ++at;
    return at;
}

int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'z') return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
    // Above the highest radix of 36, so the terminating 0 or any other non-digit ends the loop in
    // ParseRadixInteger.
    return 99;
}

}  // namespace

// Narrows the text one char per character, up to the terminator or the first code above 255.
// Offsets in the copy therefore equal offsets in the original, which lets stop be mapped back onto
// chars.
double ParseDecimalPrefix(const char16_t* chars, const char16_t** end) {
    size_t length = 0;
    while (chars[length] && chars[length] < 256) ++length;
    ScratchText<char, kStackDigits> narrow(length + 1);
    for (size_t i = 0; i < length; ++i) narrow.Get()[i] = static_cast<char>(chars[i]);
    narrow.Get()[length] = 0;
    const char* stop = nullptr;
    double value = DigitsToDouble(narrow.Get(), &stop);
    if (end) *end = chars + (stop - narrow.Get());
    return value;
}

double ParseRadixInteger(const char16_t* chars, const char16_t** end, int radix) {
    if (radix == 10) return ParseDecimalPrefix(chars, end);
    double value = 0;
    const char16_t* at = chars;
    // For "1f" in radix 16 the value goes 1, then 1 * 16 + 15 = 31. Summing in a double makes long
    // inputs lose precision rather than wrap around.
    for (int digit; (digit = DigitValue(*at)) < radix; ++at) value = value * radix + digit;
    if (end) *end = at;
    return value;
}

double StringToNumber(const char16_t* chars, bool allow_trailing, bool strict) {
    const double nan = EngineState().nan_value;
    const char16_t* at = SkipWhiteSpace(chars);
    if (!*at) return strict ? nan : 0.0;
    bool negative = false;
    if (*at == u'-' || *at == u'+') {
        negative = *at == u'-';
        ++at;
        // The digits follow the sign directly: the decimal reader would
        // take white space and a second sign ("- 1", "--1") as well.
        if (!*at || *at == u'-' || *at == u'+' || SkipWhiteSpace(at) != at) return nan;
    }
    double value;
    if (StartsWithInfinity(at)) {
        value = EngineState().positive_infinity;
        at += kInfinityLength;
    } else {
        const char16_t* end = at;
        if (!strict && at[0] == u'0' && (at[1] == u'x' || at[1] == u'X')) {
            value = ParseRadixInteger(at + 2, &end, 16);
            // "0x" with no digit behind it is NaN; the reader alone would have answered 0.
            if (end == at + 2) return nan;
        } else {
            value = ParseDecimalPrefix(at, &end);
            if (end == at) return nan;
        }
        at = end;
    }
    // "12 " gives 12, while "12px" gives NaN unless allow_trailing is set.
    if (!allow_trailing && *SkipWhiteSpace(at)) return nan;
    // Negating the finished value turns "-0" into negative zero and "-Infinity" into negative
    // infinity.
    return negative ? -value : value;
}

ScriptValue PrimitiveToString(ScriptValue value) {
    switch (value.tag) {
        case ValueTag::kUndefined:
        case ValueTag::kNull:
        case ValueTag::kBoolean:
            return ScriptValue::String(LiteralText(value));
        case ValueTag::kNumber: {
            char16_t text[kNumberTextChars];
            FormatNumberText(value.AsNumber(), text);
            // One-character texts such as "7" use the shared character string instead of
            // allocating a new one.
            if (text[1] == 0) return ScriptValue::String(CharacterString(text[0]));
            return ScriptValue::String(NewString(text));
        }
        case ValueTag::kString:
            return value;
        case ValueTag::kInternal:
        case ValueTag::kObject:
            break;
    }
    return ScriptValue::String(EngineState().empty_string);
}

ScriptValue PrimitiveToNumber(ScriptValue value) {
    switch (value.tag) {
        case ValueTag::kNull:
            return ScriptValue::Number(0);
        case ValueTag::kBoolean:
            return ScriptValue::Number(value.AsBoolean() ? 1 : 0);
        case ValueTag::kNumber:
            return value;
        case ValueTag::kString: {
            // A private 0-terminated copy: the string's characters need not end in a 0.
            StringValue* string = value.AsString();
            // Up to 31 characters plus the terminator fit on the stack. An empty string leaves
            // just the terminator, which StringToNumber reads as 0 here because strict is off.
            ScratchText<char16_t, kStackChars + 1> copy(string->length + 1);
            std::memcpy(copy.Get(), StringChars(string), string->length * sizeof(char16_t));
            copy.Get()[string->length] = 0;
            return ScriptValue::Number(StringToNumber(copy.Get(), false, false));
        }
        case ValueTag::kUndefined:
        case ValueTag::kInternal:
        case ValueTag::kObject:
            break;
    }
    return ScriptValue::Number(EngineState().nan_value);
}

ScriptValue PrimitiveToBoolean(ScriptValue value) {
    switch (value.tag) {
        case ValueTag::kBoolean:
            return value;
        case ValueTag::kNumber: {
            double number = value.AsNumber();
            // NaN, 0 and -0 are false; the comparison with 0 covers both zeros.
            return ScriptValue::Boolean(!std::isnan(number) && number != 0);
        }
        case ValueTag::kString:
            return ScriptValue::Boolean(value.AsString()->length != 0);
        case ValueTag::kObject:
            return ScriptValue::Boolean(true);
        case ValueTag::kUndefined:
        case ValueTag::kNull:
        case ValueTag::kInternal:
            break;
    }
    return ScriptValue::Boolean(false);
}

ScriptValue NumberToInteger(ScriptValue value) {
    // The payload is read as a double without a look at the tag, so callers must pass a number.
    double number = value.AsNumber();
    if (!std::isfinite(number)) return ScriptValue::Number(0);
    return ScriptValue::Number(std::trunc(number));
}

int32_t WrapDoubleToInt32(double number) {
    if (!std::isfinite(number)) return 0;
    // The remainder keeps the sign of the number and stays below 2^32 in magnitude: 4294967301
    // leaves 5, and -4294967297 leaves -1.
    double wrapped = std::fmod(std::trunc(number), 4294967296.0);
    // Lifts negative remainders into the unsigned range, since converting a negative double to
    // uint32_t is undefined. So -1 becomes 4294967295, which the casts turn back into -1.
    if (wrapped < 0) wrapped += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(wrapped));
}

}  // namespace velka
