#include "ecmascript/functions/function_prototype.h"

#include <iterator>

#include "ecmascript/functions/function_object.h"
#include "ecmascript/functions/native_function.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// The this value of a call made by apply or call: an object as it is, a
// primitive wrapped, undefined and null the realm's global object (then
// the call supplies no this of its own).
ScriptObject* CallThis(ScriptValue thisArgument, int32_t* subKind) {
    ExecutionContext* context = CurrentContext();
    *subKind = 1;
    if (thisArgument.IsObject()) return thisArgument.AsObject();
    if (!thisArgument.IsUndefined() && !thisArgument.IsNull()) {
        return PrimitiveToObject(context->GlobalObject(), thisArgument);
    }
    *subKind = 0;
    return context->GlobalObject();
}

int StartCall(ScriptObject* function, ScriptObject* thisObject, int32_t subKind) {
    ExecutionContext* context = CurrentContext();
    context->PushThis(thisObject);
    context->PushFrame(FrameKind::kCall, function, subKind);
    return 1;
}

int FinishCall(ScriptFrame* ownFrame) {
    CurrentContext()->PopThis();
    return ownFrame->status;
}

}  // namespace

int FunctionPrototypeToString(ScriptFrame*, ScriptFrame* ownFrame, int) {
    ScriptObject* function = CurrentContext()->CurrentThis();
    if (!function || function->GetClassId() != static_cast<unsigned>(ClassId::kFunction)) {
        return ReportRuntimeError(ownFrame, kTypeError, kTextFunctionToString);
    }
    StringValue* text = NewStringOfLength(0);
    FunctionObject* own = AsFunctionObject(function);
    if (own && !(*HeaderOfCell(function) & kHeaderHostBacked)) {
        text = own->GetSourceText(text);
    } else {
        ScriptValue name;
        function->GetName(Predefined(PredefinedName::kFunctionName), &name, function);
        text = AppendNativeSourceText(text, name.IsString() ? name.AsString() : nullptr);
    }
    ownFrame->Push(ScriptValue::String(text));
    return kFrameReturned;
}

int FunctionPrototypeApply(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (ownFrame->resume != 0) return FinishCall(ownFrame);
    ScriptObject* function = CurrentContext()->CurrentThis();
    uint32_t argumentCount = callerFrame->stackCount;
    int32_t subKind = 0;
    ScriptObject* thisObject = CallThis(argumentCount >= 1 ? callerFrame->stackData[0] : ScriptValue::Undefined(),
                                        &subKind);
    if (argumentCount >= 2) {
        ScriptValue array = callerFrame->stackData[1];
        if (array.IsObject()) {
            ScriptObject* elements = array.AsObject();
            ScriptValue length;
            elements->GetName(Predefined(PredefinedName::kLength), &length, elements);
            int32_t count = length.IsNumber() ? ValueToInt32(length) : 0;
            for (int32_t i = 0; i < count; ++i) {
                ownFrame->Push(ScriptValue::Undefined());
                elements->GetIndex(static_cast<uint32_t>(i), &ownFrame->Top(), elements);
            }
        } else if (!array.IsUndefined() && !array.IsNull()) {
            return ReportRuntimeError(ownFrame, kTypeError, kTextApplyArguments);
        }
    }
    if (!function) return ReportRuntimeError(ownFrame, kTypeError, kTextNoCall);
    return StartCall(function, thisObject, subKind);
}

int FunctionPrototypeCall(ScriptFrame* callerFrame, ScriptFrame* ownFrame, int) {
    if (ownFrame->resume != 0) return FinishCall(ownFrame);
    ScriptObject* function = CurrentContext()->CurrentThis();
    uint32_t argumentCount = callerFrame->stackCount;
    int32_t subKind = 0;
    ScriptObject* thisObject = CallThis(argumentCount >= 1 ? callerFrame->stackData[0] : ScriptValue::Undefined(),
                                        &subKind);
    for (uint32_t i = 1; i < argumentCount; ++i) ownFrame->Push(callerFrame->stackData[i]);
    if (!function) return ReportRuntimeError(ownFrame, kTypeError, kTextNoCall);
    return StartCall(function, thisObject, subKind);
}

void InstallFunctionPrototype(ScriptObject* functionPrototype, ScriptObject* functionConstructor) {
    functionPrototype->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(functionConstructor),
                               functionPrototype, kAttributeDontEnum);
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, FunctionPrototypeToString, 0, 0},
        {PredefinedName::kApply, FunctionPrototypeApply, 2, 0},
        {PredefinedName::kCall, FunctionPrototypeCall, 1, 0},
    };
    InstallNativeFunctions(functionPrototype, NativeFunctionGlobal(functionPrototype), kMethods, std::size(kMethods));
}

}  // namespace velka
