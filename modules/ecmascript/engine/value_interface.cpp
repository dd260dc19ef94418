/*
 * Carries values between the host's tagged form and the engine's, one switch for each direction,
 * and writes a number's text into a buffer the caller supplies.
 */
#include "ecmascript/engine/value_interface.h"

#include <algorithm>
#include <string>

#include "ecmascript/values/number_text.h"
#include "ecmascript/values/string_value.h"

namespace velka {

void EsHostToScriptValue(const HostValue& value, ScriptValue* out) {
    switch (value.type) {
    case kHostUndefined: *out = ScriptValue::Undefined(); break;
    case kHostNull: *out = ScriptValue::Null(); break;
    // Any nonzero host boolean counts as true, so 1 and -1 give the same engine value.
    case kHostBoolean: *out = ScriptValue::Boolean(value.payload.boolean != 0); break;
    case kHostNumber: *out = ScriptValue::Number(value.payload.number); break;
    case kHostString: *out = ScriptValue::String(NewString(value.payload.string)); break;
    case kHostObject: *out = ScriptValue::Object(value.payload.object); break;
    default: break;
    }
}

void EsScriptToHostValue(ScriptValue value, HostValue* out) {
    switch (value.tag) {
    case ValueTag::kUndefined: *out = HostValue::Undefined(); break;
    case ValueTag::kNull: *out = HostValue::Null(); break;
    case ValueTag::kBoolean: *out = HostValue::Boolean(value.AsBoolean()); break;
    case ValueTag::kNumber: *out = HostValue::Number(value.AsNumber()); break;
    case ValueTag::kString: *out = HostValue::String(GetChars(value.AsString())); break;
    case ValueTag::kObject: *out = HostValue::Object(value.AsObject()); break;
    case ValueTag::kInternal: break;
    }
}

int EsNumberToString(double number, char16_t* buffer, int length) {
    // Without room for the terminator the buffer is not touched. Past this test length - 1 is at
    // least 0, so the cast below cannot wrap.
    if (length <= 0) return 0;
    char16_t text[kNumberTextChars];
    FormatNumberText(number, text);
    // One place is kept for the terminator: with length 4 and the text 12345, count is min(5, 3) =
    // 3.
    size_t count = std::min(std::char_traits<char16_t>::length(text), static_cast<size_t>(length - 1));
    std::copy_n(text, count, buffer);
    buffer[count] = 0;
    return 0;
}

}  // namespace velka
