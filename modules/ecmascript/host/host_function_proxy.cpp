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
        values_ = count <= kLocalArguments ? local_
                                           : static_cast<HostValue*>(AllocateOrThrow(sizeof(HostValue) * count));
        for (uint32_t i = 0; i < count; ++i) {
            values_[i] = HostValue::Undefined();
            EsScriptToHostValue(frame->stackData[i], &values_[i]);
        }
    }
    ~HostArguments() {
        if (values_ != local_) Deallocate(values_);
    }
    HostArguments(const HostArguments&) = delete;
    HostArguments& operator=(const HostArguments&) = delete;

    HostValue* Values() { return count_ ? values_ : nullptr; }
    int32_t Count() const { return static_cast<int32_t>(count_); }

private:
    HostValue local_[kLocalArguments];
    HostValue* values_;
    uint32_t count_;
};

ScriptGlobalContext* CallingRuntime(ExecutionContext* context) {
    return static_cast<ScriptGlobalContext*>(context->reportSink);
}

// Turns the host's call flags into the frame result of the call.
int HandleCallFlags(HostFunctionProxy* function, unsigned flags, const HostValue& result, ScriptFrame* ownFrame,
                    bool construct) {
    ExecutionContext* context = CurrentContext();
    auto pushResult = [&] {
        ownFrame->Push(ScriptValue::Undefined());
        EsHostToScriptValue(result, &ownFrame->Top());
    };
    if (flags & CallSuspend) {
        pushResult();
        ScriptFrame* top = context->TopFrame();
        top->kind = construct ? FrameKind::kConstructRestart : FrameKind::kCallRestart;
        top->target = function;
        context->suspended = 1;
        context->yieldRequested = 0;
        context->budget = 0;
        return kResumeRestart;
    }
    if (flags & CallYield) context->RequestYield();
    if (flags & CallValue) {
        pushResult();
        if (construct || !(flags & CallContinue)) return kFrameReturned;
        context->PushFrame(FrameKind::kToString, nullptr)
            ->SetTargetNumber(static_cast<int32_t>(ownFrame->stackCount - 1));
        return kResumeAfterToString;
    }
    if (flags & CallTerminate) return kFrameAborted;
    if (flags & CallNoMemory) throw -2;
    if (flags & CallException) {
        pushResult();
        return kFrameThrew;
    }
    if (flags & CallSecurityError) return ReportRuntimeError(ownFrame, kError, kTextSecurityViolation);
    if (construct && flags == 0) return ReportRuntimeError(ownFrame, kTypeError, kTextNoConstruct);
    ownFrame->Push(ScriptValue::Undefined());
    return kFrameDoneValue;
}

int Invoke(HostFunctionProxy* function, ScriptFrame* callerFrame, ScriptFrame* ownFrame, bool construct) {
    if (ownFrame->resume == kResumeAfterToString) return kFrameReturned;
    ScriptObject* target = function->ResolveTarget();
    HostObjectInterface* host = HostOfObject(target);
    if (!host) {
        ownFrame->Push(ScriptValue::Undefined());
        return kFrameReturned;
    }
    const ScriptFrame* source = callerFrame;
    uint32_t count = callerFrame->stackCount;
    if (function->signature) {
        int answer = ConvertArguments(callerFrame, ownFrame, function->signature,
                                      static_cast<int>(function->signatureLength));
        if (answer != 0) return answer;
        source = ownFrame;
        count = std::min(count, ownFrame->stackCount);
    }
    HostArguments arguments(source, count);
    ExecutionContext* context = CurrentContext();
    HostValue result;
    HostCallFunction call = construct ? HostConstructAdaptor : HostCallAdaptor;
    unsigned flags = call(host, context->CurrentThis(), CallingRuntime(context), arguments.Values(),
                          arguments.Count(), &result);
    return HandleCallFlags(function, flags, result, ownFrame, construct);
}

int Restart(HostFunctionProxy* function, ScriptFrame* ownFrame, bool construct) {
    ScriptObject* target = function->ResolveTarget();
    HostObjectInterface* host = HostOfObject(target);
    if (!host) {
        ownFrame->Push(ScriptValue::Undefined());
        return kFrameReturned;
    }
    HostValue result;
    EsScriptToHostValue(ownFrame->Top(), &result);
    ExecutionContext* context = CurrentContext();
    HostCallFunction call = construct ? HostConstructAdaptor : HostCallAdaptor;
    unsigned flags = call(host, context->CurrentThis(), CallingRuntime(context), nullptr, -1, &result);
    return HandleCallFlags(function, flags, result, ownFrame, construct);
}

}  // namespace

HostFunctionProxy::HostFunctionProxy(ScriptObject* prototype, HostObjectInterface* host, const char* className,
                                     const char* signature)
    : HostProxyObject(prototype, host, className),
      signature(signature),
      signatureLength(signature ? static_cast<uint32_t>(std::strlen(signature)) : 0) {}

int HostFunctionProxy::Call(ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    return Invoke(this, callerFrame, ownFrame, false);
}

int HostFunctionProxy::Construct(ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    return Invoke(this, callerFrame, ownFrame, true);
}

int HostFunctionProxy::CallRestart(ScriptFrame*, ScriptFrame* ownFrame) {
    return Restart(this, ownFrame, false);
}

int HostFunctionProxy::ConstructRestart(ScriptFrame*, ScriptFrame* ownFrame) {
    return Restart(this, ownFrame, true);
}

int HostFunctionProxy::HasInstance(ScriptValue value) {
    if (!value.IsObject()) return 1;
    ScriptValue prototype;
    if (GetName(Predefined(PredefinedName::kPrototype), &prototype, this) != kPropertyFound ||
        !prototype.IsObject()) {
        return kHasInstanceUnanswered;
    }
    ScriptObject* object = value.AsObject()->ResolveTarget();
    for (ScriptObject* link = object->prototype; link; link = link->ResolveTarget()->prototype) {
        if (link->ResolveTarget() == prototype.AsObject() || link == prototype.AsObject()) return 0;
    }
    return 1;
}

HostFunctionProxy* NewHostFunctionProxy(HostObjectInterface* host, ScriptObject* prototype, const char16_t* name,
                                        const char* className, const char* signature) {
    void* cell =
        AllocateCell(sizeof(HostFunctionProxy), CellType::kObject, static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) HostFunctionProxy(prototype, host, className ? className : "Function", signature);
    *HeaderOfCell(function) |= kHeaderHostBacked;
    if (name) {
        ScriptValue text = ScriptValue::String(NewString(name));
        function->ScriptObject::PutName(Predefined(PredefinedName::kFunctionName), text, function,
                                        kAttributeDontEnum);
    }
    return function;
}

}  // namespace velka
