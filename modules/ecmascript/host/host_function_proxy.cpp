/*
 * Lets scripts call, construct and run instance tests on a function object whose work is done by a
 * host object. Call and Construct share Invoke, which prepares the arguments, asks the host and
 * hands the answered flags to HandleCallFlags to pick the frame result. When the host suspends,
 * its value stays on top of the frame's stack; the restart entry points then go through Restart,
 * which passes that value back and reads the new flags by the same rules. The top value must
 * therefore survive unchanged between suspension and restart.
 */
#include "ecmascript/host/host_function_proxy.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/allocation.h"
#include "ecmascript/host/host_adaptors.h"
#include "ecmascript/engine/value_interface.h"
#include "ecmascript/functions/native_convention.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/runtime/runtime_error_texts.h"
#include "ecmascript/runtime/runtime_errors.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

// Resume word of a call whose value went through the string conversion.
constexpr int kResumeAfterToString = 2;
// Resume word of a call frame turned into its restart frame.
constexpr int kResumeRestart = 1;
constexpr int kTextSecurityViolation = 52;
constexpr uint32_t kLocalArguments = 20;

// The arguments as host values: in a local array of 20, on the heap beyond.
class HostArguments {
public:
    HostArguments(const ScriptFrame* frame, uint32_t count) : count_(count) {
        // 20 arguments still fit the local array; 21 take the heap. The destructor compares
        // values_ with local_ to know which case it has, so values_ must not be moved elsewhere.
        values_ = count <= kLocalArguments ? local_
                                           : static_cast<HostValue*>(AllocateOrThrow(sizeof(HostValue) * count));
        // Each slot is set to undefined first, as heap storage arrives unconstructed and the
        // conversion writes into an existing value.
        for (uint32_t i = 0; i < count; ++i) {
            values_[i] = HostValue::Undefined();
            EsScriptToHostValue(frame->stack_data[i], &values_[i]);
        }
    }
    ~HostArguments() {
        if (values_ != local_) Deallocate(values_);
    }
    HostArguments(const HostArguments&) = delete;
    HostArguments& operator=(const HostArguments&) = delete;

    // With no arguments the host receives a null pointer and count 0, which stays distinct from a
    // restart's null and -1.
    HostValue* Values() { return count_ ? values_ : nullptr; }
    int32_t Count() const { return static_cast<int32_t>(count_); }

private:
    HostValue local_[kLocalArguments];
    HostValue* values_;
    uint32_t count_;
};

ScriptGlobalContext* CallingRuntime(ExecutionContext* context) {
    // The cast is unchecked: report_sink has to hold a ScriptGlobalContext whenever a host call is
    // made.
    return static_cast<ScriptGlobalContext*>(context->report_sink);
}

// Turns the host's call flags into the frame result of the call.
int HandleCallFlags(HostFunctionProxy* function, unsigned flags, const HostValue& result, ScriptFrame* own_frame,
                    bool construct) {
    // The order of the tests is the precedence of the flags. Suspension wins over everything, a
    // yield request combines with whatever follows, and a value hides the termination and error
    // flags.
    ExecutionContext* context = CurrentContext();
    auto push_result = [&] {
        own_frame->Push(ScriptValue::Undefined());
        EsHostToScriptValue(result, &own_frame->Top());
    };
    // The result pushed here is the host's restart value, which Restart later reads from the top
    // of the stack. The top frame's kind and target are rewritten so that resuming it reaches
    // CallRestart or ConstructRestart of this same function, and the zero budget goes with the
    // suspended mark.
    if (flags & kCallSuspend) {
        push_result();
        ScriptFrame* top = context->TopFrame();
        top->kind = construct ? FrameKind::kConstructRestart : FrameKind::kCallRestart;
        top->target = function;
        context->suspended = 1;
        context->yield_requested = 0;
        context->budget = 0;
        return kResumeRestart;
    }
    if (flags & kCallYield) context->RequestYield();
    if (flags & kCallValue) {
        push_result();
        // A constructed value is final. Only a plain call with kCallContinue goes on to the string
        // conversion.
        if (construct || !(flags & kCallContinue)) return kFrameReturned;
        // The conversion frame is told which slot to convert: with three converted arguments
        // already on the stack, the result is the fourth value and the number is 3. Invoke
        // recognises the returned resume word when the frame runs again.
        context->PushFrame(FrameKind::kToString, nullptr)
            ->SetTargetNumber(static_cast<int32_t>(own_frame->stack_count - 1));
        return kResumeAfterToString;
    }
    if (flags & kCallTerminate) return kFrameAborted;
    if (flags & kCallNoMemory) throw -2;
    if (flags & kCallException) {
        push_result();
        return kFrameThrew;
    }
    if (flags & kCallSecurityError) return ReportRuntimeError(own_frame, kError, kTextSecurityViolation);
    // A constructor call that answers no flags at all means the host can't construct; a plain call
    // with no flags just yields undefined.
    if (construct && flags == 0) return ReportRuntimeError(own_frame, kTypeError, kTextNoConstruct);
    own_frame->Push(ScriptValue::Undefined());
    return kFrameDoneValue;
}

int Invoke(HostFunctionProxy* function, ScriptFrame* caller_frame, ScriptFrame* own_frame, bool construct) {
    // The host was already called and its value converted in place, so the frame only has to
    // return. Without this test the host would be called a second time.
    if (own_frame->resume == kResumeAfterToString) return kFrameReturned;
    ScriptObject* target = function->ResolveTarget();
    HostObjectInterface* host = HostOfObject(target);
    if (!host) {
        own_frame->Push(ScriptValue::Undefined());
        return kFrameReturned;
    }
    const ScriptFrame* source = caller_frame;
    uint32_t count = caller_frame->stack_count;
    // Without a signature the host gets the caller's values directly; otherwise the converted
    // copies on own_frame are used. A nonzero answer from the conversion ends this pass before the
    // host is reached.
    if (function->signature) {
        int answer = ConvertArguments(caller_frame, own_frame, function->signature,
                                      static_cast<int>(function->signature_length));
        if (answer != 0) return answer;
        source = own_frame;
        // The host sees no more values than were passed or converted: 5 passed and 3 converted
        // gives 3, while 2 passed and 3 converted gives 2.
        count = std::min(count, own_frame->stack_count);
    }
    HostArguments arguments(source, count);
    ExecutionContext* context = CurrentContext();
    HostValue result;
    HostCallFunction call = construct ? HostConstructAdaptor : HostCallAdaptor;
    unsigned flags = call(host, context->CurrentThis(), CallingRuntime(context), arguments.Values(),
                          arguments.Count(), &result);
    return HandleCallFlags(function, flags, result, own_frame, construct);
}

int Restart(HostFunctionProxy* function, ScriptFrame* own_frame, bool construct) {
    ScriptObject* target = function->ResolveTarget();
    HostObjectInterface* host = HostOfObject(target);
    if (!host) {
        own_frame->Push(ScriptValue::Undefined());
        return kFrameReturned;
    }
    HostValue result;
    // The same variable carries the restart value in and the new result out. Null arguments with
    // count -1 mark the call as a restart.
    EsScriptToHostValue(own_frame->Top(), &result);
    ExecutionContext* context = CurrentContext();
    HostCallFunction call = construct ? HostConstructAdaptor : HostCallAdaptor;
    unsigned flags = call(host, context->CurrentThis(), CallingRuntime(context), nullptr, -1, &result);
    return HandleCallFlags(function, flags, result, own_frame, construct);
}

}  // namespace

// The signature is kept as a pointer, so its text must outlive the function. A null one has length
// 0 and turns argument conversion off.
HostFunctionProxy::HostFunctionProxy(ScriptObject* prototype, HostObjectInterface* host, const char* class_name,
                                     const char* signature)
    : HostProxyObject(prototype, host, class_name),
      signature(signature),
      signature_length(signature ? static_cast<uint32_t>(std::strlen(signature)) : 0) {}

int HostFunctionProxy::Call(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return Invoke(this, caller_frame, own_frame, false);
}

int HostFunctionProxy::Construct(ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return Invoke(this, caller_frame, own_frame, true);
}

int HostFunctionProxy::CallRestart(ScriptFrame*, ScriptFrame* own_frame) {
    return Restart(this, own_frame, false);
}

int HostFunctionProxy::ConstructRestart(ScriptFrame*, ScriptFrame* own_frame) {
    return Restart(this, own_frame, true);
}

// Walks the prototype chain of the resolved object looking for this function's prototype property.
// If that property is missing or not an object, the answer is kUnanswered rather than a plain no.
InstanceAnswer HostFunctionProxy::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return InstanceAnswer::kNotInstance;
    ScriptValue prototype;
    if (GetName(Predefined(PredefinedName::kPrototype), &prototype, this) != GetAnswer::kFound ||
        !prototype.IsObject()) {
        return InstanceAnswer::kUnanswered;
    }
    ScriptObject* object = value.AsObject()->ResolveTarget();
    for (ScriptObject* link = object->prototype; link; link = link->ResolveTarget()->prototype) {
        // A link may be a proxy, so both the link and the object it resolves to are compared.
        if (link->ResolveTarget() == prototype.AsObject() || link == prototype.AsObject()) return InstanceAnswer::kInstance;
    }
    return InstanceAnswer::kNotInstance;
}

HostFunctionProxy* NewHostFunctionProxy(HostObjectInterface* host, ScriptObject* prototype, const char16_t* name,
                                        const char* class_name, const char* signature) {
    void* cell =
        AllocateCell(sizeof(HostFunctionProxy), CellType::kObject, static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) HostFunctionProxy(prototype, host, class_name ? class_name : "Function", signature);
    *HeaderOfCell(function) |= kHeaderHostBacked;
    if (name) {
        ScriptValue text = ScriptValue::String(NewString(name));
        // The qualified call writes to the engine's own table and bypasses the host-aware
        // override, so the host is never asked to store the name.
        function->ScriptObject::PutName(Predefined(PredefinedName::kFunctionName), text, function,
                                        kAttributeDontEnum);
    }
    return function;
}

}  // namespace velka
