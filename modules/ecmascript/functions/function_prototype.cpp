/*
 * Supplies toString, apply and call for functions, each acting on the current this value. The last
 * two are entered twice for one call: the first entry puts the arguments on the routine's own
 * frame, pushes the new this value and a call frame, and returns 1; the second finds resume
 * nonzero, pops the this value and passes the status on. The push and the pop must stay paired, or
 * later code would see the wrong this.
 */
#include "ecmascript/functions/function_prototype.h"

#include <iterator>

#include "ecmascript/functions/activation_record.h"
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
ScriptObject* CallThis(ScriptValue this_argument, int32_t* sub_kind) {
    ExecutionContext* context = CurrentContext();
    *sub_kind = 1;
    // Only undefined and null fall through to the global object; false, 0 and an empty string are
    // wrapped like other primitives.
    if (this_argument.IsObject()) return this_argument.AsObject();
    if (!this_argument.IsUndefined() && !this_argument.IsNull()) {
        return PrimitiveToObject(context->GlobalObject(), this_argument);
    }
    *sub_kind = 0;
    return context->GlobalObject();
}

int StartCall(ScriptObject* function, ScriptObject* this_object, int32_t sub_kind) {
    ExecutionContext* context = CurrentContext();
    context->PushThis(this_object);
    context->PushFrame(FrameKind::kCall, function, sub_kind);
    // The nonzero step is what sends the next entry of apply or call to FinishCall instead of
    // starting the call again.
    return 1;
}

int FinishCall(ScriptFrame* own_frame) {
    // The this value is popped whatever the status is, so a call that threw leaves the stack of
    // this values balanced too.
    CurrentContext()->PopThis();
    return own_frame->status;
}

}  // namespace

int FunctionPrototypeToString(ScriptFrame*, ScriptFrame* own_frame, int) {
    ScriptObject* function = CurrentContext()->CurrentThis();
    // The test is on the class id, so a function that is not one of the engine's own classes also
    // passes and gets the native form of text below.
    if (!function || function->GetClassId() != static_cast<unsigned>(ClassId::kFunction)) {
        return ReportRuntimeError(own_frame, kTypeError, kTextFunctionToString);
    }
    StringValue* text = NewStringOfLength(0);
    FunctionObject* own = AsFunctionObject(function);
    // A host-backed function gets the native text even if it is one of the engine's own function
    // classes.
    if (own && !(*HeaderOfCell(function) & kHeaderHostBacked)) {
        text = own->GetSourceText(text);
    } else {
        ScriptValue name;
        function->GetName(Predefined(PredefinedName::kFunctionName), &name, function);
        // The property can hold a value of any type and is used only if it is a string; otherwise
        // the text is "function () { [native code] }".
        text = AppendNativeSourceText(text, name.IsString() ? name.AsString() : nullptr);
    }
    own_frame->Push(ScriptValue::String(text));
    return kFrameReturned;
}

int FunctionPrototypeApply(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    // This has to come first: on the second entry the value pushed by StartCall is still the
    // current this, so reading CurrentThis now would give that object and not the function.
    if (own_frame->resume != 0) return FinishCall(own_frame);
    ScriptObject* function = CurrentContext()->CurrentThis();
    uint32_t argument_count = caller_frame->stack_count;
    int32_t sub_kind = 0;
    ScriptObject* this_object = CallThis(argument_count >= 1 ? caller_frame->stack_data[0] : ScriptValue::Undefined(),
                                        &sub_kind);
    // Without a second argument, or with undefined or null there, the function is called with no
    // arguments. An object whose length is not a number also passes none.
    if (argument_count >= 2) {
        ScriptValue array = caller_frame->stack_data[1];
        if (array.IsObject()) {
            ScriptObject* elements = array.AsObject();
            ScriptValue length;
            elements->GetName(Predefined(PredefinedName::kLength), &length, elements);
            // The length is taken unsigned: 2^31 and beyond (or -1) are
            // counts too large to pass, not negative counts passing nothing.
            uint32_t count = length.IsNumber() ? ValueToUint32(length) : 0;
            // More arguments than a call can pass are refused before any
            // is read, which also bounds the work of this one step.
            if (count > ActivationRecord::kMostArguments) {
                return ReportRuntimeError(own_frame, kRangeError, kTextObjectTooLarge);
            }
            for (uint32_t i = 0; i < count; ++i) {
                // A place is made first and the element is then read straight into it. Reading in
                // ascending order leaves the elements on the frame in argument order.
                own_frame->Push(ScriptValue::Undefined());
                elements->GetIndex(i, &own_frame->Top(), elements);
            }
        } else if (!array.IsUndefined() && !array.IsNull()) {
            return ReportRuntimeError(own_frame, kTypeError, kTextApplyArguments);
        }
    }
    // This check follows the reading of the array, so an error in the argument list is reported
    // ahead of a missing function.
    if (!function) return ReportRuntimeError(own_frame, kTypeError, kTextNoCall);
    return StartCall(function, this_object, sub_kind);
}

int FunctionPrototypeCall(ScriptFrame* caller_frame, ScriptFrame* own_frame, int) {
    // As in apply, the second entry must leave here before CurrentThis is read.
    if (own_frame->resume != 0) return FinishCall(own_frame);
    ScriptObject* function = CurrentContext()->CurrentThis();
    uint32_t argument_count = caller_frame->stack_count;
    int32_t sub_kind = 0;
    ScriptObject* this_object = CallThis(argument_count >= 1 ? caller_frame->stack_data[0] : ScriptValue::Undefined(),
                                        &sub_kind);
    // Argument 0 was the this value and is left out: for f.call(o, 1, 2) the frame receives 1 and
    // 2. Without arguments the loop does not run.
    for (uint32_t i = 1; i < argument_count; ++i) own_frame->Push(caller_frame->stack_data[i]);
    if (!function) return ReportRuntimeError(own_frame, kTypeError, kTextNoCall);
    return StartCall(function, this_object, sub_kind);
}

void InstallFunctionPrototype(ScriptObject* function_prototype, ScriptObject* function_constructor) {
    // The DontEnum attribute keeps "constructor" out of for-in loops.
    function_prototype->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(function_constructor),
                               function_prototype, kAttributeDontEnum);
    static constexpr NativeFunctionEntry kMethods[] = {
        {PredefinedName::kToString, FunctionPrototypeToString, 0, 0},
        {PredefinedName::kApply, FunctionPrototypeApply, 2, 0},
        {PredefinedName::kCall, FunctionPrototypeCall, 1, 0},
    };
    // The count is taken from the table itself, so a row added above is installed without another
    // change here.
    InstallNativeFunctions(function_prototype, NativeFunctionGlobal(function_prototype), kMethods, std::size(kMethods));
}

}  // namespace velka
