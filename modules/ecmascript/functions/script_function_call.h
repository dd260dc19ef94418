#pragma once

#include <algorithm>

#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/functions/script_function.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"

namespace velka {

// The call frame's steps of a script function, inline for the interpreter's
// calls. The first step links the activation in front of the function's
// scope (parameters and variables in the caller frame's stack or a value
// node, or a variable object), keeps its node in the call frame and pushes
// the code frame (1); the step after the code finished tears it down and
// answers the call's result.
[[gnu::always_inline]] inline int ScriptFunction::CallStep(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    return own_frame->resume != 0 ? LeaveCode(context, own_frame) : EnterCode(context, caller_frame, own_frame);
}

[[gnu::always_inline]] inline int ScriptFunction::ConstructStep(ExecutionContext* context, ScriptFrame* caller_frame,
                                                                ScriptFrame* own_frame) {
    if (own_frame->resume == 0) {
        PushConstructedThis(context);
        return CallStep(context, caller_frame, own_frame);
    }
    int status = CallStep(context, caller_frame, own_frame);
    ScriptObject* created = context->CurrentThis();
    context->PopThis();
    if (status == kFrameAborted || status == kFrameThrew) return status;
    if (status == kFrameReturned && own_frame->Top().IsObject()) return kFrameReturned;
    own_frame->Push(ScriptValue::Object(created));
    return kFrameReturned;
}

[[gnu::always_inline]] inline int ScriptFunction::EnterCode(ExecutionContext* context, ScriptFrame* caller_frame, ScriptFrame* own_frame) {
    FunctionTemplate* code = function_template;
    uint32_t a = caller_frame->stack_count;
    ScopeNode* node;
    if (code->IsSlotForm()) {
        uint32_t f = code->parameter_count;
        uint32_t k = std::min(a, f);
        uint32_t x = std::max(a, f) - f;
        uint32_t r = code->slot_count;
        uint32_t c = x + r;
        ValueArrayNode* values;
        if (code->flags & kTemplateSharesStack) {
            values = context->TakeValueNode();
            // The arguments past the parameters move above the slots; the
            // slots after the arguments passed start undefined.
            if (c > caller_frame->stack_capacity) caller_frame->Reserve(c);
            ScriptValue* stack = caller_frame->stack_data;
            for (uint32_t j = x; j-- > 0;) stack[r + j] = stack[f + j];
            for (uint32_t i = k; i < r; ++i) stack[i] = ScriptValue::Undefined();
            caller_frame->stack_count = c;
            values->values = stack;
            values->count = c;
        } else {
            values = NewValueArrayNode(c);
            std::copy(caller_frame->stack_data, caller_frame->stack_data + k, values->values);
            std::copy(caller_frame->stack_data + f, caller_frame->stack_data + f + x, values->values + r);
        }
        node = values;
    } else {
        node = NewVariableNode(caller_frame);
    }
    // The call frame holds the node before anything else is allocated.
    own_frame->Push(ScriptValue::Internal(node));
    LinkActivation(context, node, a);
    context->PushFrame(FrameKind::kCode, code->code);
    return 1;
}

[[gnu::always_inline]] inline void ScriptFunction::LinkActivation(ExecutionContext* context, ScopeNode* node,
                                                                  uint32_t argument_count) {
    StartArguments(context, node, argument_count);
    node->next = scope;
    context->PushScope(node);
}

[[gnu::always_inline]] inline void ScriptFunction::EnterLaidOut(ExecutionContext* context, ScriptFrame* caller_frame,
                                                                ScriptFrame* own_frame, uint32_t argument_count) {
    ValueArrayNode* values = context->TakeValueNode();
    values->values = caller_frame->stack_data;
    values->count = caller_frame->stack_count;
    own_frame->stack_data[0] = ScriptValue::Internal(values);
    own_frame->stack_count = 1;
    LinkActivation(context, values, argument_count);
}

inline void ScriptFunction::StartArguments(ExecutionContext* context, ScopeNode* node, uint32_t argument_count) {
    ActivationRecord* record = context->TakeActivation(activation);
    record->value_source = node;
    record->word = argument_count & ActivationRecord::kMostArguments;
    activation = record;
    if (function_template->flags & kTemplateArguments) MakeArgumentsObject(record);
}

inline bool ScriptFunction::HeldArgumentsSlot(PropertySlot* out) {
    PropertySegment* segment = arguments_segment_;
    if (!segment || properties.IsSplit() || segment->IsIndex(arguments_slot_)) return false;
    InternedName* name = EngineState().predefined_names[static_cast<int>(PredefinedName::kArguments)];
    if (segment->keys[arguments_slot_] != reinterpret_cast<uintptr_t>(name)) return false;
    *out = {segment, arguments_slot_, 0};
    return true;
}

// Mostly no arguments object was made, neither for this call nor for the
// one it returns to, and the property holds null already: the record goes
// back to the free list and nothing else changes.
inline void ScriptFunction::EndArguments(ExecutionContext* context) {
    ActivationRecord* record = activation;
    ActivationRecord* outer = record->next;
    PropertySlot slot;
    if (record->HasArgumentsObject() || (outer && outer->HasArgumentsObject()) || !HeldArgumentsSlot(&slot) ||
        !slot.Value().IsNull()) {
        EndArgumentsObject(context);
        return;
    }
    activation = outer;
    context->ReturnActivation(record);
}

[[gnu::always_inline]] inline void ScriptFunction::LeaveActivation(ExecutionContext* context, ScriptFrame* own_frame) {
    FunctionTemplate* code = function_template;
    auto* node = static_cast<ScopeNode*>(own_frame->stack_data[0].AsPointer());
    EndArguments(context);
    context->PopScope();
    if ((code->flags & kTemplateSlotForm) && (code->flags & kTemplateSharesStack)) {
        context->ReturnValueNode(static_cast<ValueArrayNode*>(node));
    }
}

[[gnu::always_inline]] inline int ScriptFunction::LeaveCode(ExecutionContext* context, ScriptFrame* own_frame) {
    LeaveActivation(context, own_frame);
    if (own_frame->status == kFrameDoneNoValue) {
        own_frame->Push(ScriptValue::Undefined());
        return kFrameReturned;
    }
    return own_frame->status;
}

}  // namespace velka
