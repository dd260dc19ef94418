/*
 * Converts the arguments of native routines by a signature of letters and turns objects into
 * primitives or strings. Converting an object can run script code, so these routines do not wait
 * for it: they push a frame, return a step number, and continue from that number when they are
 * entered again with it in resume. Results pass over the frame's stack, and the status must be
 * checked before a result is used. ConvertArguments answers 0 once all the arguments are on the
 * own frame.
 */
#include "ecmascript/functions/native_convention.h"

#include <algorithm>
#include <cstring>

#include "ecmascript/objects/class_ids.h"
#include "ecmascript/objects/script_object.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// How a signature letter converts a primitive.
ScriptValue ConvertPrimitive(ScriptValue value, char letter) {
    // The letters s and S differ only for null, which s turns into text and S keeps. A letter not
    // listed, p among them, leaves a primitive as it is.
    switch (letter) {
        case 'n':
            return value.IsNumber() ? value : PrimitiveToNumber(value);
        case 's':
            return value.IsString() ? value : PrimitiveToString(value);
        case 'S':
            return value.IsString() || value.IsNull() ? value : PrimitiveToString(value);
        case 'b':
            return value.IsBoolean() ? value : PrimitiveToBoolean(value);
        default:
            return value;
    }
}

// The letter that converts argument k: the last one serves the arguments
// beyond the signature, an empty signature keeps everything.
char SignatureLetter(const char* signature, int length, uint32_t k) {
    // With the signature "sn", arguments 0 to 3 are converted by s, n, n and n.
    return length > 0 ? signature[std::min<uint32_t>(k, static_cast<uint32_t>(length - 1))] : '-';
}

// Whether each argument already has the type its letter converts to, so
// that converting would change nothing and run no script code.
bool ArgumentsNeedNoConversion(const ScriptFrame* caller_frame, const char* signature, int length) {
    for (uint32_t k = 0; k < caller_frame->stack_count; ++k) {
        char letter = SignatureLetter(signature, length, k);
        ScriptValue argument = caller_frame->stack_data[k];
        // The letters p, S and b never count as ready, so an argument under one of them takes the
        // stepwise path even if its value needs no change.
        bool ready = letter == 'n' ? argument.IsNumber()
                     : letter == 's' ? argument.IsString()
                                     : letter != 'p' && letter != 'S' && letter != 'b';
        if (!ready) return false;
    }
    return true;
}

// Reads a conversion method; false when the read must finish later.
bool ReadMethod(ScriptObject* object, PredefinedName name, ScriptValue* method) {
    return object->GetNameRestartable(Predefined(name), method, object) != GetAnswer::kLater;
}

int CallMethod(ScriptObject* object, ScriptValue method, int next_state) {
    ExecutionContext* context = CurrentContext();
    // The object pushed here stays on the stack of this values until ToPrimitiveStep pops it in
    // the state given as next_state.
    context->PushThis(object);
    context->PushFrame(FrameKind::kCall, method.AsObject(), 1);
    return next_state;
}

}  // namespace

int ConvertArguments(ScriptFrame* caller_frame, ScriptFrame* own_frame, const char* signature, int length) {
    uint32_t argument_count = caller_frame->stack_count;
    // Step 2k begins argument k and step 2k + 1 finishes it once its object has become a
    // primitive. If the second of two arguments is an object under n, the first entry handles step
    // 0, pushes a frame at step 2 and returns 3; the next entry stores the result, moves to step 4
    // and ends.
    uint32_t step = own_frame->resume;
    if (step == 0 && ArgumentsNeedNoConversion(caller_frame, signature, length)) {
        // Arguments of the right types already are copied as they are.
        own_frame->Reserve(own_frame->stack_count + argument_count);
        // The pointers given to memcpy must be valid even for a size of 0, so an empty argument
        // list skips it.
        if (argument_count) {
            std::memcpy(static_cast<void*>(own_frame->stack_data + own_frame->stack_count), caller_frame->stack_data,
                        argument_count * sizeof(ScriptValue));
        }
        own_frame->stack_count += argument_count;
        return 0;
    }
    while (step < 2 * argument_count) {
        uint32_t k = step / 2;
        char letter = SignatureLetter(signature, length, k);
        if (step % 2 == 1) {
            if (!IsNormalCompletion(own_frame->status)) return own_frame->status;
            // The result lies above the argument that was pushed in the even step. Popping it
            // makes that argument the top, which is then overwritten. The letter is applied again
            // because an object may yield another type: under n, the string "5" still has to
            // become 5.
            ScriptValue converted = own_frame->Pop();
            own_frame->Top() = ConvertPrimitive(converted, letter);
            ++step;
            continue;
        }
        ScriptValue argument = caller_frame->stack_data[k];
        own_frame->Push(argument);
        if (argument.IsObject() && (letter == 'n' || letter == 'p' || letter == 's' || letter == 'S')) {
            bool number_hint = letter == 'n' || letter == 'p';
            FrameKind kind = number_hint ? FrameKind::kPrimitiveNumber : FrameKind::kPrimitiveString;
            // The target number is the place of the argument just pushed.
            CurrentContext()->PushFrame(kind, nullptr)->SetTargetNumber(static_cast<int32_t>(own_frame->stack_count - 1));
            return static_cast<int>(step + 1);
        }
        if (argument.IsObject()) {
            // An object is true without running any script; under the remaining letters it stays
            // on the frame as an object.
            if (letter == 'b') own_frame->Top() = ScriptValue::Boolean(true);
        } else {
            own_frame->Top() = ConvertPrimitive(argument, letter);
        }
        step += 2;
    }
    return 0;
}

int ToPrimitiveStep(ScriptObject* object, ScriptFrame* frame, int hint) {
    // With no hint, only a date tries toString first; other objects begin with valueOf.
    bool string_first = hint == kHintString ||
                       (hint == kHintNone && object->GetClassId() == static_cast<unsigned>(ClassId::kDate));
    PredefinedName first = string_first ? PredefinedName::kToString : PredefinedName::kValueOf;
    PredefinedName second = string_first ? PredefinedName::kValueOf : PredefinedName::kToString;
    ExecutionContext* context = CurrentContext();
    ScriptValue method;
    switch (frame->resume) {
        case 0:
        case 1:
            // A throw seen in these two states comes from reading a method, since the method calls
            // themselves resume in states 2 and 3.
            if (frame->status == kFrameThrew) {
                // Reading a method raised (a host's security error, say).
                frame->Push(ScriptValue::String(NewAsciiString("[object inaccessible]")));
                return kFrameDoneValue;
            }
            if (frame->resume == 0) {
                // A read that must finish later returns the number of its own state, 0 here and 1
                // below, so the same read is made again on the next entry.
                if (!ReadMethod(object, first, &method)) return 0;
                if (method.IsObject()) return CallMethod(object, method, 2);
            }
            // Reached in state 1, and also directly from state 0 if the first method is not an
            // object.
            if (!ReadMethod(object, second, &method)) return 1;
            if (!method.IsObject()) return ReportRuntimeError(frame, kTypeError, kTextNoPrimitive);
            return CallMethod(object, method, 3);
        case 2:
            // The pop comes before the status test so that a method that threw also leaves the
            // this values balanced.
            context->PopThis();
            if (!IsNormalCompletion(frame->status)) return frame->status;
            if (!frame->Top().IsObject()) return kFrameDoneValue;
            // The first method answered with an object, which is dropped before state 1 tries the
            // second method.
            frame->Pop();
            return 1;
        default:
            context->PopThis();
            if (!IsNormalCompletion(frame->status)) return frame->status;
            if (frame->Top().IsObject()) return ReportRuntimeError(frame, kTypeError, kTextNoPrimitive);
            return kFrameDoneValue;
    }
}

int ToStringStep(ScriptValue value, ScriptFrame* frame) {
    if (frame->resume == 0) {
        if (!value.IsObject()) {
            frame->Push(PrimitiveToString(value));
            return kFrameDoneValue;
        }
        frame->Push(value);
        // Target 0 is the place of the value just pushed, so the frame must hold nothing below it.
        CurrentContext()->PushFrame(FrameKind::kPrimitiveString, nullptr)->SetTargetNumber(0);
        return 1;
    }
    if (!IsNormalCompletion(frame->status)) return frame->status;
    // The conversion may end in a primitive that is not a string, so a result of 5 is made into
    // "5" here.
    if (!frame->Top().IsString()) frame->Top() = PrimitiveToString(frame->Top());
    return kFrameDoneValue;
}

StringValue* AppendNativeSourceText(StringValue* string, const StringValue* name) {
    // The append calls return the string to go on with, so callers must use the returned pointer
    // and not the one they passed in.
    string = AppendAscii(string, "function ", -1);
    if (name) string = AppendString(string, name, -1);
    return AppendAscii(string, "() { [native code] }", -1);
}

}  // namespace velka
