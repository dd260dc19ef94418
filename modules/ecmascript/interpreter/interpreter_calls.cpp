#include <algorithm>

#include "ecmascript/builtins/array/array_object.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/functions/arguments_object.h"
#include "ecmascript/functions/function_prototype.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/functions/script_function_call.h"
#include "ecmascript/interpreter/interpreter.h"
#include "ecmascript/objects/primitive_to_object.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/primitive_conversions.h"

// Calls and returns between frames: a call's frames are pushed as the run
// loop would push them, and its first step, its end and the return of a
// script function's code frame run here when the loop would run them next.

namespace velka {

namespace {

// One step of a call frame, as the run loop runs it; the calls and
// constructions of script functions and the calls of built-in functions
// without the virtual call.
[[gnu::always_inline]] inline int CallFrameStep(ExecutionContext* context, ScriptObject* target, ScriptFrame* continuation,
                                                ScriptFrame* own) {
    ScriptFunction* function = AsScriptFunction(target);
    if (own->kind == FrameKind::kConstruct) {
        return function ? function->ConstructStep(context, continuation, own) : target->Construct(continuation, own);
    }
    if (function) return function->CallStep(context, continuation, own);
    if (HeaderCellType(*HeaderOfCell(target)) == CellType::kNativeFunction) {
        return static_cast<NativeFunction*>(target)->NativeFunction::Call(continuation, own);
    }
    return target->Call(continuation, own);
}

}  // namespace

[[gnu::always_inline]] inline bool Interpreter::QuickCall(NativeFunction* function, ScriptValue this_value,
                                                         const ScriptValue* arguments, uint32_t argument_count) {
    ScriptValue answer;
    if (!function->quick_routine || context_->budget < kLoopSteps ||
        !function->quick_routine(this_value, arguments, argument_count, function->magic, &answer)) {
        return false;
    }
    context_->budget -= kLoopSteps;
    // The answer takes the function's place; the values above it go.
    frame_->Drop(argument_count + 1);
    frame_->Top() = answer;
    frame_->status = kFrameReturned;
    return true;
}

[[gnu::noinline]] StepAnswer Interpreter::Call(uint32_t argument_count, uint32_t kind) {
    if (OutOfBudget()) return ResumeHere();
    ScriptValue function = frame_->Below(argument_count + 1);
    ScriptValue this_value = frame_->Below(argument_count);
    if (!function.IsObject() || !function.AsObject()) {
        return Raise(kTypeError, kind == kCallConstruct ? kTextNoConstruct : kTextNoCall);
    }
    const ScriptValue* arguments = frame_->stack_data + frame_->stack_count - argument_count;
    const bool native = HeaderCellType(*HeaderOfCell(function.AsObject())) == CellType::kNativeFunction;
    if (native && kind != kCallConstruct) {
        auto* routine = static_cast<NativeFunction*>(function.AsObject());
        if (QuickCall(routine, this_value, arguments, argument_count)) return StepAnswer::Next();
        if (StepAnswer forwarded = StepAnswer::Next();
            ForwardsCall(routine, this_value, arguments, argument_count, &forwarded)) {
            return forwarded;
        }
    }
    if (!native && !IsPrimitiveBase(this_value)) {
        ScriptFunction* callee = AsScriptFunction(function.AsObject());
        if (callee && callee->EntersLaidOut() &&
            EntersScriptCall(callee, this_value.IsObject() ? this_value.AsObject() : nullptr, argument_count, kind)) {
            return StepAnswer::EnterCallee();
        }
    }
    // A method call on a primitive base gets the base's wrapper as its this.
    // It is made only when the callee asks for its this object (a native
    // method that needs the object, a script function reading this), in the
    // realm the callee then runs in: a built-in's is the caller's, a script
    // function's its own, so a script function of another realm gets the
    // wrapper of this frame's realm at once.
    ScriptObject* this_object = this_value.IsObject() ? this_value.AsObject() : nullptr;
    bool primitive_this = false;
    if (IsPrimitiveBase(this_value)) {
        ScriptFunction* script_function = AsScriptFunction(function.AsObject());
        primitive_this = native || (script_function && ScriptFunctionGlobal(script_function) == Global());
        if (!primitive_this) this_object = PrimitiveToObject(Global(), this_value);
    }
    ScriptFrame* continuation = context_->PushContinuation(ResumeWord(current_, ResumeMode::kCallArguments));
    if (argument_count > continuation->stack_capacity) continuation->Reserve(argument_count);
    // Mostly a few values: a plain loop beats the library's copy call.
    for (uint32_t i = 0; i < argument_count; ++i) continuation->stack_data[i] = arguments[i];
    continuation->stack_count = argument_count;
    ScriptFrame* own = kind == kCallConstruct
                           ? context_->PushFrame(FrameKind::kConstruct, function.AsObject())
                           : context_->PushFrame(FrameKind::kCall, function.AsObject(), kind == kCallWithThis ? 1 : 0);
    if (primitive_this) {
        context_->PushPrimitiveThis(this_value);
    } else {
        context_->PushThis(this_object);
    }
    return StartCall(continuation, own, argument_count);
}

namespace {

// A frame slot readied as PushFrame readies it, with an empty stack.
[[gnu::always_inline]] inline void StartFrame(ScriptFrame* frame, FrameKind kind, void* target, int32_t sub_kind,
                                              uint32_t resume) {
    frame->stack_count = 0;
    frame->kind = kind;
    frame->target = target;
    frame->sub_kind = sub_kind;
    frame->resume = resume;
    frame->status = kFrameDoneValue;
}

}  // namespace

[[gnu::always_inline]] inline bool Interpreter::EntersScriptCall(ScriptFunction* callee, ScriptObject* this_object,
                                                                uint32_t argument_count, uint32_t kind) {
    const FunctionTemplate* code = callee->function_template;
    FrameBlock* block = context_->current_block;
    // The three frames go into the slots above this frame, in its block.
    if (context_->budget < kRoundSteps || block->top > kFramesPerBlock - 4 || frame_ != &block->frames[block->top]) {
        return false;
    }
    ScriptFrame* continuation = frame_ + 1;
    ScriptFrame* own = frame_ + 2;
    uint32_t parameters = code->parameter_count;
    uint32_t slots = code->slot_count;
    uint32_t passed = std::min(argument_count, parameters);
    uint32_t extra = argument_count - passed;
    if (slots + extra > continuation->stack_capacity || own->stack_capacity == 0) return false;
    // The slots as the call frame's first step lays them out: the
    // parameters' arguments, the other slots undefined, then the arguments
    // past the parameters.
    const ScriptValue* arguments = frame_->stack_data + frame_->stack_count - argument_count;
    ScriptValue* stack = continuation->stack_data;
    for (uint32_t i = 0; i < passed; ++i) stack[i] = arguments[i];
    for (uint32_t i = passed; i < slots; ++i) stack[i] = ScriptValue::Undefined();
    for (uint32_t j = 0; j < extra; ++j) stack[slots + j] = arguments[parameters + j];
    StartFrame(continuation, FrameKind::kCode, frame_->target, 0, ResumeWord(current_, ResumeMode::kCallArguments));
    continuation->stack_count = slots + extra;
    // The call frame stands after its first step, the code frame before
    // its first.
    if (kind == kCallConstruct) {
        StartFrame(own, FrameKind::kConstruct, callee, 0, 1);
    } else {
        StartFrame(own, FrameKind::kCall, callee, kind == kCallWithThis ? 1 : 0, 1);
    }
    StartFrame(frame_ + 3, FrameKind::kCode, code->code, 0, 0);
    block->top += 3;
    context_->frame_count += 3;
    frame_->resume = ResumeWord(current_, ResumeMode::kCallDone);
    context_->PushThis(this_object);
    // A construction's first step pushes the new object as the this.
    if (kind == kCallConstruct) callee->PushConstructedThis(context_);
    callee->EnterLaidOut(context_, continuation, own, argument_count);
    // Counted as StartCall counts them: this frame leaving for the call,
    // the call frame's first step.
    context_->budget -= 2;
    return true;
}

[[gnu::always_inline]] inline bool Interpreter::ReturnsFromScriptCall(int result) {
    FrameBlock* block = context_->current_block;
    if ((result != kFrameReturned && result != kFrameDoneNoValue) || context_->budget < kLoopSteps || block->top < 3 ||
        frame_ != &block->frames[block->top]) {
        return false;
    }
    ScriptFrame* own = frame_ - 1;
    const bool construct = own->kind == FrameKind::kConstruct;
    ScriptFunction* callee = own->kind == FrameKind::kCall || construct
                                 ? AsScriptFunction(static_cast<ScriptObject*>(own->target))
                                 : nullptr;
    if (!callee || !callee->EntersLaidOut()) return false;
    // The value stays on the code frame's stack while the activation ends
    // (which may allocate).
    callee->LeaveActivation(context_, own);
    ScriptValue value = result == kFrameReturned ? frame_->Top() : ScriptValue::Undefined();
    if (construct) {
        // An object result replaces the new object, which is the result
        // otherwise; the new object's this goes.
        if (!value.IsObject()) value = ScriptValue::Object(context_->CurrentThis());
        context_->PopThis();
    }
    ScriptFrame* caller = frame_ - 3;
    block->top -= 3;
    context_->frame_count -= 3;
    context_->PopThis();
    context_->budget -= kLoopSteps;
    if (entered_ > 0) {
        --entered_;
    } else {
        entry_frame_ = caller;
    }
    current_ = ResumeIndex(caller->resume);
    ip_ = current_ + 1;
    EnterFrame(caller);
    // The function and this go with the arguments; the value takes their
    // place.
    frame_->Drop(InstructionIndex16(Word()) + 1);
    frame_->Top() = value;
    frame_->status = kFrameReturned;
    return true;
}

namespace {

// The elements an apply passes: the array's length (a number, else none)
// and the elements read by GetIndex as the built-in reads them. False when
// the built-in must read them itself: a host may answer an engine object's
// reads later, and a count past what a call can pass raises its error.
bool ApplyCount(ScriptValue array, uint32_t* count) {
    *count = 0;
    if (array.IsUndefined() || array.IsNull()) return true;
    if (!array.IsObject() || !array.AsObject()) return false;
    ScriptObject* elements = array.AsObject();
    HeaderWord header = *HeaderOfCell(elements);
    if ((header & kHeaderHostBacked) || HeaderCellType(header) != CellType::kObject) return false;
    ScriptValue length;
    elements->GetName(Predefined(PredefinedName::kLength), &length, elements);
    *count = length.IsNumber() ? ValueToUint32(length) : 0;
    return *count <= ActivationRecord::kMostArguments;
}

// Whether a call of the built-in with the this value is apply or call of a
// script function, which the interpreter makes itself.
bool CallsScriptFunction(const NativeFunction* function, ScriptValue this_value) {
    return (function->call_routine == FunctionPrototypeApply || function->call_routine == FunctionPrototypeCall) &&
           this_value.IsObject() && this_value.AsObject() && AsScriptFunction(this_value.AsObject());
}

}  // namespace

void Interpreter::ForwardArguments() {
    auto* running = static_cast<ScriptFunction*>(context_->FrameBelow(frame_)->target);
    ActivationRecord* record = running->activation;
    // Below the apply's first argument: the function called and its this.
    ScriptValue function = frame_->Below(2);
    if (!record->HasArgumentsObject() && function.IsObject() && function.AsObject() &&
        HeaderCellType(*HeaderOfCell(function.AsObject())) == CellType::kNativeFunction) {
        auto* native = static_cast<NativeFunction*>(function.AsObject());
        if (native->call_routine == FunctionPrototypeApply && CallsScriptFunction(native, frame_->Below(1))) {
            Push(ScriptValue::Internal(record));
            return;
        }
    }
    Push(ScriptValue::Object(running->RunningArgumentsObject()));
}

bool Interpreter::ForwardsCall(NativeFunction* function, ScriptValue this_value, const ScriptValue* arguments,
                               uint32_t argument_count, StepAnswer* answer) {
    if (!CallsScriptFunction(function, this_value)) return false;
    const bool apply = function->call_routine == FunctionPrototypeApply;
    uint32_t count = argument_count > 0 ? argument_count - 1 : 0;
    ScriptValue array = argument_count >= 2 ? arguments[1] : ScriptValue::Undefined();
    // The activation record FORWARD_ARGUMENTS left: the running call's
    // values, or its arguments object when one was made since.
    ActivationRecord* forwarded = nullptr;
    if (apply && array.tag == ValueTag::kInternal) {
        auto* record = static_cast<ActivationRecord*>(array.AsPointer());
        if (record->HasArgumentsObject()) {
            array = ScriptValue::Object(static_cast<ScriptObject*>(record->value_source));
        } else {
            forwarded = record;
            count = record->ArgumentCount();
        }
    }
    if (apply && !forwarded && !ApplyCount(array, &count)) return false;
    // The this as the built-ins make it: an object as it is, a primitive's
    // wrapper, else the global object (and the call supplies no this). The
    // global object is looked up only then: mostly the this is an object.
    ScriptValue this_argument = argument_count >= 1 ? arguments[0] : ScriptValue::Undefined();
    ScriptObject* this_object;
    int32_t sub_kind = 1;
    if (this_argument.IsObject()) {
        this_object = this_argument.AsObject();
    } else if (!this_argument.IsUndefined() && !this_argument.IsNull()) {
        this_object = PrimitiveToObject(Global(), this_argument);
    } else {
        this_object = Global();
        sub_kind = 0;
    }
    ScriptFrame* continuation = context_->PushContinuation(ResumeWord(current_, ResumeMode::kCallArguments));
    if (count > continuation->stack_capacity) continuation->Reserve(count);
    if (forwarded) {
        const FunctionTemplate* source =
            static_cast<ScriptFunction*>(context_->FrameBelow(frame_)->target)->function_template;
        ReadArgumentValues(source, forwarded->value_source, count, continuation->stack_data);
    } else if (apply) {
        ScriptObject* elements = array.IsObject() ? array.AsObject() : nullptr;
        for (uint32_t i = 0; i < count; ++i) {
            continuation->stack_data[i] = ScriptValue::Undefined();
            elements->GetIndex(i, &continuation->stack_data[i], elements);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) continuation->stack_data[i] = arguments[i + 1];
    }
    continuation->stack_count = count;
    ScriptFrame* own = context_->PushFrame(FrameKind::kCall, this_value.AsObject(), sub_kind);
    context_->PushThis(this_object);
    *answer = StartCall(continuation, own, argument_count);
    return true;
}

[[gnu::always_inline]] inline StepAnswer Interpreter::FinishCall(ScriptFrame* continuation, ScriptFrame* own,
                                                               uint32_t argument_count, int result) {
    frame_->resume = kResumeExecuting;
    if (result == kFrameReturned && context_->budget >= kLoopSteps) {
        ScriptValue value = own->Top();
        context_->PopFrame();
        context_->PopFrame();
        context_->PopThis();
        context_->budget -= kLoopSteps;
        frame_->Drop(argument_count + 1);
        frame_->Top() = value;
        frame_->status = kFrameReturned;
        return StepAnswer::Next();
    }
    if (result == kFrameAborted) {
        // The loop stops at once and leaves the call frame as it is.
        frame_->resume = ResumeWord(current_, ResumeMode::kCallDone);
        return StepAnswer::Leave(kFrameAborted);
    }
    context_->budget -= 1;
    if (result >= 0) {
        own->resume = static_cast<uint32_t>(result);
    } else {
        if (result != kFrameDoneNoValue) continuation->Push(own->Top());
        context_->PopFrame();
        continuation->status = result;
    }
    return ResumeHere(ResumeMode::kCallDone);
}

[[gnu::always_inline]] inline StepAnswer Interpreter::CallFrameStepped(ScriptFrame* continuation, ScriptFrame* own,
                                                                     uint32_t argument_count, int32_t own_number,
                                                                     int result) {
    // Running the code frame is two steps of the loop (the call frame, its
    // code frame); the call's other steps must still fit in the budget.
    if (result >= 0 && context_->budget >= kRoundSteps && context_->frame_count == own_number + 1 &&
        context_->TopFrame()->kind == FrameKind::kCode) {
        own->resume = static_cast<uint32_t>(result);
        context_->budget -= 2;
        return StepAnswer::EnterCallee();
    }
    return FinishCall(continuation, own, argument_count, result);
}

// The call frame's first step runs here, as the run loop would run it next.
// A call that answers at once (a built-in function, mostly) then ends
// here too: the loop's three steps (this frame leaving for the call, the
// call frame, the continuation handing its result down) are counted
// against the budget as the loop counts them, and this frame goes on with
// the result. A script function's code frame runs next in this
// interpreter (EnterCallee), without nesting on the native stack.
// Otherwise the step's result is left as the loop leaves it.
[[gnu::always_inline]] inline StepAnswer Interpreter::StartCall(ScriptFrame* continuation, ScriptFrame* own,
                                                                uint32_t argument_count) {
    if (context_->budget < kLoopSteps) return ResumeHere(ResumeMode::kCallDone);
    // A status thrown inside the call finds this frame as the loop would
    // have left it.
    frame_->resume = ResumeWord(current_, ResumeMode::kCallDone);
    int32_t own_number = context_->frame_count;
    int result = CallFrameStep(context_, static_cast<ScriptObject*>(own->target), continuation, own);
    return CallFrameStepped(continuation, own, argument_count, own_number, result);
}

[[gnu::noinline]] StepAnswer Interpreter::SwitchFrames(StepAnswer step) {
    for (;;) {
        if (step.IsEnterCallee()) {
            EnterCallee();
            return StepAnswer::Next();
        }
        if (step.IsNext()) return step;
        int result = step.FrameResult();
        if (result == kFrameAborted) return step;
        if (entered_ == 0) {
            // The frame the loop ran returns to its caller here when the
            // loop would run the caller next in this slice (the code
            // frame's, call frame's and continuation's steps fit in the
            // budget).
            if (result != kFrameReturned || context_->budget < kLoopSteps || !ReturnsToCaller()) return step;
        } else if (result >= 0) {
            // Frames for the loop: the entered frames wait where they stand.
            frame_->resume = static_cast<uint32_t>(result);
            return StepAnswer::Leave(static_cast<int>(entry_frame_->resume));
        }
        step = LeaveCallee(result);
    }
}

bool Interpreter::ReturnsToCaller() {
    if (context_->frame_count < 4) return false;
    ScriptFrame* own = context_->FrameBelow(frame_);
    if (own->kind != FrameKind::kCall && own->kind != FrameKind::kConstruct) return false;
    ScriptFrame* continuation = context_->FrameBelow(own);
    if (continuation->kind != FrameKind::kCode || ResumeModeOf(continuation->resume) != ResumeMode::kCallArguments) {
        return false;
    }
    ScriptFrame* caller = context_->FrameBelow(continuation);
    uint32_t index = ResumeIndex(continuation->resume);
    return caller->kind == FrameKind::kCode && caller->target == continuation->target &&
           caller->resume == ResumeWord(index, ResumeMode::kCallDone) &&
           InstructionOpcode(static_cast<CodeObject*>(caller->target)->code[index]) == Opcode::kCall;
}


StepAnswer Interpreter::LeaveCallee(int result) {
    if (ReturnsFromScriptCall(result)) return StepAnswer::Next();
    return LeaveCalleeGenerally(result);
}

[[gnu::noinline]] StepAnswer Interpreter::LeaveCalleeGenerally(int result) {
    ScriptFrame* own = context_->FrameBelow(frame_);
    if (result != kFrameDoneNoValue) own->Push(frame_->Top());
    context_->PopFrame();
    own->status = result;
    ScriptFrame* continuation;
    ScriptFrame* caller;
    context_->FramesBelowTop(&continuation, &caller);
    current_ = ResumeIndex(caller->resume);
    ip_ = current_ + 1;
    if (entered_ > 0) {
        --entered_;
    } else {
        entry_frame_ = caller;
    }
    EnterFrame(caller);
    int32_t own_number = context_->frame_count;
    int call_result = CallFrameStep(context_, static_cast<ScriptObject*>(own->target), continuation, own);
    return CallFrameStepped(continuation, own, InstructionIndex16(Word()), own_number, call_result);
}

// The continuation frame of an apply: the function, this value and
// argument array are on the frame below.
StepAnswer Interpreter::BuildApply() {
    ScriptFrame* below = context_->FrameBelow(frame_);
    ScriptValue function = below->Below(2);
    ScriptValue this_value = below->Below(1);
    ScriptValue array = below->Below(0);
    if (!function.IsObject() || !function.AsObject()) return Raise(kTypeError, kTextNoCall);
    ScriptObject* this_object = this_value.IsObject() ? this_value.AsObject() : PrimitiveToObject(Global(), this_value);
    if (!this_object) this_object = Global();
    if (!array.IsUndefined() && !array.IsNull()) {
        if (!array.IsObject()) return Raise(kTypeError, kTextApplyArguments);
        ScriptObject* elements = array.AsObject();
        ScriptValue length;
        elements->GetName(Predefined(PredefinedName::kLength), &length, elements);
        int32_t count = length.IsNumber() ? ValueToInt32(length) : 0;
        for (int32_t i = 0; i < count; ++i) {
            ScriptValue element;
            elements->GetIndex(static_cast<uint32_t>(i), &element, elements);
            Push(element);
        }
    }
    context_->PushThis(this_object);
    context_->PushFrame(FrameKind::kCall, function.AsObject(), this_value.IsObject() ? 1 : 0);
    return ResumeHere(ResumeMode::kCallArguments);
}

StepAnswer Interpreter::Construct(StandardClass which) {
    ScriptObject* global = Global();
    ScriptObject* constructor = StandardConstructor(global, which);
    if (!constructor) return Raise(kTypeError, kTextNoConstruct);
    if (context_->budget >= kLoopSteps) {
        // What the constructor answers when constructed with no argument:
        // an empty object or array of its realm, this frame's global
        // object. The loop's steps of the construction are counted.
        ScriptObject* prototype = StandardPrototype(global, which);
        ScriptObject* made = which == StandardClass::kArray ? NewArrayObject(prototype)
                                                            : NewObject(prototype, ClassId::kObject);
        context_->budget -= kLoopSteps;
        Push(ScriptValue::Object(made));
        frame_->status = kFrameReturned;
        return StepAnswer::Next();
    }
    context_->PushThis(global);
    context_->PushContinuation(ResumeWord(current_, ResumeMode::kCallDone));
    context_->PushFrame(FrameKind::kConstruct, constructor);
    return ResumeAtNext();
}

}  // namespace velka
