#include "ecmascript/builtins/string/string_this_value.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "ecmascript/functions/native_convention.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

namespace {

// Whether each argument already has the type its signature letter converts
// to, so that converting would change nothing and run no script code.
bool ArgumentsNeedNoConversion(const ScriptFrame* caller_frame, const char* signature, size_t length) {
    for (uint32_t k = 0; k < caller_frame->stack_count; ++k) {
        char letter = length > 0 ? signature[std::min<size_t>(k, length - 1)] : '-';
        ScriptValue argument = caller_frame->stack_data[k];
        bool ready = letter == 'n' ? argument.IsNumber()
                     : letter == 's' ? argument.IsString()
                                     : letter != 'p' && letter != 'S' && letter != 'b';
        if (!ready) return false;
    }
    return true;
}

}  // namespace

int ThisString(ScriptFrame* own_frame, StringValue** out) {
    if (own_frame->resume == static_cast<uint32_t>(kStringThisConverted)) {
        if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
        *out = own_frame->Top().AsString();
        return 0;
    }
    ScriptValue this_value = CurrentContext()->CurrentThisValue();
    if (this_value.IsString()) {
        *out = this_value.AsString();
        return 0;
    }
    ScriptObject* self = CurrentContext()->CurrentThis();
    ScriptValue primitive = GetPrimitiveValue(self);
    if (!primitive.IsUndefined()) {
        *out = PrimitiveToString(primitive).AsString();
        return 0;
    }
    own_frame->Push(ScriptValue::Object(self));
    CurrentContext()->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(
        static_cast<int32_t>(own_frame->stack_count - 1));
    return kStringThisConverted;
}

int PrepareStringMethod(ScriptFrame* caller_frame, ScriptFrame* own_frame, const char* signature, StringValue** self) {
    const size_t length = std::char_traits<char>::length(signature);
    if (own_frame->resume == 0) {
        // A string this with arguments of the right types: copied as they are.
        ScriptValue this_value = CurrentContext()->CurrentThisValue();
        if (this_value.IsString() && ArgumentsNeedNoConversion(caller_frame, signature, length)) {
            uint32_t count = caller_frame->stack_count;
            own_frame->Reserve(own_frame->stack_count + count);
            if (count) {
                std::memcpy(static_cast<void*>(own_frame->stack_data + own_frame->stack_count),
                            caller_frame->stack_data, count * sizeof(ScriptValue));
            }
            own_frame->stack_count += count;
            *self = this_value.AsString();
            return 0;
        }
    }
    if (own_frame->resume != static_cast<uint32_t>(kStringThisConverted)) {
        int converted = ConvertArguments(caller_frame, own_frame, signature, static_cast<int>(length));
        if (converted != 0) return converted;
    }
    return ThisString(own_frame, self);
}

}  // namespace velka
