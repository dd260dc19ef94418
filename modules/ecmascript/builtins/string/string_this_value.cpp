#include "ecmascript/builtins/string/string_this_value.h"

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
    if (own_frame->resume != static_cast<uint32_t>(kStringThisConverted)) {
        int converted = ConvertArguments(caller_frame, own_frame, signature,
                                         static_cast<int>(std::char_traits<char>::length(signature)));
        if (converted != 0) return converted;
    }
    return ThisString(own_frame, self);
}

}  // namespace velka
