#include "ecmascript/builtins/string/string_this_value.h"

#include <string>

#include "ecmascript/functions/native_convention.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/frame_codes.h"
#include "ecmascript/values/primitive_conversions.h"

namespace velka {

int ThisString(ScriptFrame* ownFrame, StringValue** out) {
    if (ownFrame->resume == static_cast<uint32_t>(kStringThisConverted)) {
        if (!IsNormalCompletion(ownFrame->status)) return ownFrame->status;
        *out = ownFrame->Top().AsString();
        return 0;
    }
    ScriptObject* self = CurrentContext()->CurrentThis();
    ScriptValue primitive = GetPrimitiveValue(self);
    if (!primitive.IsUndefined()) {
        *out = PrimitiveToString(primitive).AsString();
        return 0;
    }
    ownFrame->Push(ScriptValue::Object(self));
    CurrentContext()->PushFrame(FrameKind::kToString, nullptr)->SetTargetNumber(
        static_cast<int32_t>(ownFrame->stackCount - 1));
    return kStringThisConverted;
}

int PrepareStringMethod(ScriptFrame* callerFrame, ScriptFrame* ownFrame, const char* signature, StringValue** self) {
    if (ownFrame->resume != static_cast<uint32_t>(kStringThisConverted)) {
        int converted = ConvertArguments(callerFrame, ownFrame, signature,
                                         static_cast<int>(std::char_traits<char>::length(signature)));
        if (converted != 0) return converted;
    }
    return ThisString(ownFrame, self);
}

}  // namespace velka
