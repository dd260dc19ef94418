#include "ecmascript/builtins/string/string_this_value.h"

#include <algorithm>
#include <string>

#include "ecmascript/functions/native_convention.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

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
    const uint32_t argument_count = caller_frame->stack_count;
    ScriptValue this_value = CurrentContext()->CurrentThisValue();
    if (this_value.IsString()) {
        // A string this needs no conversion: only the arguments are converted.
        *self = this_value.AsString();
        return ConvertArguments(caller_frame, own_frame, signature, static_cast<int>(length));
    }
    // Any other this is converted before the arguments. Its string waits in
    // the bottom slot while the arguments are converted above it.
    if (own_frame->resume == 0 || own_frame->resume == static_cast<uint32_t>(kStringThisConverted)) {
        bool fresh = own_frame->resume == 0;
        StringValue* this_string;
        int status = ThisString(own_frame, &this_string);
        if (status != 0) return status;
        if (fresh) {
            own_frame->Push(ScriptValue::String(this_string));
        } else {
            // The converted string lies on top, above the object it came from.
            own_frame->stack_data[0] = own_frame->Pop();
        }
        // The arguments' conversion counts its steps in the resume word.
        own_frame->resume = 0;
    }
    int converted = ConvertArguments(caller_frame, own_frame, signature, static_cast<int>(length));
    if (converted != 0) return converted;
    // The arguments take slots 0 up, as for a string this, and the string of
    // this goes on top, where it stays reachable.
    std::rotate(own_frame->stack_data, own_frame->stack_data + 1, own_frame->stack_data + argument_count + 1);
    *self = own_frame->stack_data[argument_count].AsString();
    return 0;
}

}  // namespace velka
