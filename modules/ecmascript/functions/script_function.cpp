#include "ecmascript/functions/script_function.h"

#include <algorithm>
#include <new>

#include "ecmascript/bytecode/code_object.h"
#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/bytecode/template_source.h"
#include "ecmascript/functions/activation_record.h"
#include "ecmascript/functions/arguments_object.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/global/script_global_object.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/string_value.h"

namespace velka {

namespace {

constexpr unsigned kFixedAttributes = kAttributeReadOnly | kAttributeDontEnum | kAttributeDontDelete;

bool IsArgumentsName(const InternedName* name) {
    return name == Predefined(PredefinedName::kArguments);
}

ScriptObject* ObjectPrototypeOf(ScriptObject* global) {
    return StandardPrototype(global, StandardClass::kObject);
}

}  // namespace

ScriptFunction::ScriptFunction(ScriptObject* prototype, FunctionTemplate* functionTemplate, ScopeNode* scope)
    : FunctionObject(prototype), functionTemplate(functionTemplate), scope(scope) {}

void ScriptFunction::GcTrace() {
    FunctionObject::GcTrace();
    GcPush(functionTemplate);
    GcPush(scope);
    GcPush(activation);
}

void ScriptFunction::EnsureArgumentsObject() {
    if (activation && !activation->HasArgumentsObject()) MakeArgumentsObject(activation);
}

bool ScriptFunction::GetNameAt(uint32_t n, InternedName** name, unsigned* attributes, ScriptValue* value) {
    EnsureArgumentsObject();
    return FunctionObject::GetNameAt(n, name, attributes, value);
}

int ScriptFunction::GetName(InternedName* name, ScriptValue* out, ScriptObject* receiver) {
    if (IsArgumentsName(name)) EnsureArgumentsObject();
    return FunctionObject::GetName(name, out, receiver);
}

int ScriptFunction::HasName(InternedName* name, ScriptObject* receiver, PropertySlot* out) {
    if (IsArgumentsName(name)) EnsureArgumentsObject();
    return FunctionObject::HasName(name, receiver, out);
}

uint32_t ScriptFunction::CountNames() {
    EnsureArgumentsObject();
    return FunctionObject::CountNames();
}

void ScriptFunction::MakeArgumentsObject(ActivationRecord* record) {
    ExecutionContext* context = CurrentContext();
    ScriptObject* arrayPrototype = StandardPrototype(context->GlobalObject(), StandardClass::kArray);
    void* source = record->valueSource;
    ArgumentsObject* arguments =
        NewArgumentsObject(arrayPrototype, record->ArgumentCount(), functionTemplate, source);
    arguments->PutName(Predefined(PredefinedName::kCallee), ScriptValue::Object(this), arguments,
                       kAttributeDontEnum);
    ScriptValue value = ScriptValue::Object(arguments);
    PutName(Predefined(PredefinedName::kArguments), value, this,
            kAttributeDontEnum | kAttributeDontDelete | kAttributeOverwrite);
    if (functionTemplate->flags & kTemplateArguments) {
        if (functionTemplate->IsSlotForm()) {
            auto* node = static_cast<ValueArrayNode*>(source);
            if (functionTemplate->argumentsSlot < node->count) node->values[functionTemplate->argumentsSlot] = value;
        } else {
            ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
            variables->PutName(Predefined(PredefinedName::kArguments), value, variables, kAttributeDontDelete);
        }
    }
    record->valueSource = arguments;
    record->word |= ActivationRecord::kHasArgumentsObject;
}

void ScriptFunction::StartArguments(ScopeNode* node, uint32_t argumentCount) {
    ActivationRecord* record = CurrentContext()->TakeActivation(activation);
    record->valueSource = node;
    record->word = argumentCount & 0xFFFF;
    activation = record;
    if (functionTemplate->flags & kTemplateArguments) MakeArgumentsObject(record);
}

void ScriptFunction::EndArguments() {
    ExecutionContext* context = CurrentContext();
    ActivationRecord* record = activation;
    if (record->HasArgumentsObject() && (functionTemplate->flags & kTemplateSharesStack)) {
        // The slots live on the caller's stack, which is about to be reused:
        // the arguments object keeps a copy.
        auto* arguments = static_cast<ArgumentsObject*>(record->valueSource);
        PropertySlot slot;
        arguments->properties.FindName(Predefined(PredefinedName::kArgumentsValues), &slot);
        auto* shared = static_cast<ValueArrayNode*>(slot.Value().AsPointer());
        ValueArrayNode* copy = NewValueArrayNode(shared->count);
        std::copy(shared->values, shared->values + shared->count, copy->values);
        arguments->SetValueSource(copy);
    }
    activation = record->next;
    context->ReturnActivation(record);
    ScriptValue outer = ScriptValue::Null();
    if (activation && activation->HasArgumentsObject()) {
        outer = ScriptValue::Object(static_cast<ScriptObject*>(activation->valueSource));
    }
    PutName(Predefined(PredefinedName::kArguments), outer, this,
            kAttributeDontEnum | kAttributeDontDelete | kAttributeOverwrite);
}

int ScriptFunction::Call(ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    ExecutionContext* context = CurrentContext();
    FunctionTemplate* code = functionTemplate;
    if (ownFrame->resume != 0) {
        auto* node = static_cast<ScopeNode*>(ownFrame->stackData[0].AsPointer());
        EndArguments();
        context->PopScope();
        if ((code->flags & kTemplateSlotForm) && (code->flags & kTemplateSharesStack)) {
            context->ReturnValueNode(static_cast<ValueArrayNode*>(node));
        }
        if (ownFrame->status == kFrameDoneNoValue) {
            ownFrame->Push(ScriptValue::Undefined());
            return kFrameReturned;
        }
        return ownFrame->status;
    }
    uint32_t a = callerFrame->stackCount;
    uint32_t f = code->parameterCount;
    uint32_t k = std::min(a, f);
    uint32_t x = std::max(a, f) - f;
    ScopeNode* node;
    if (code->IsSlotForm()) {
        uint32_t r = code->slotCount;
        uint32_t c = x + r;
        ValueArrayNode* values;
        if (code->flags & kTemplateSharesStack) {
            values = context->TakeValueNode();
            callerFrame->FillTo(c);
            ScriptValue* stack = callerFrame->stackData;
            for (uint32_t j = x; j-- > 0;) stack[r + j] = stack[f + j];
            for (uint32_t i = k; i < r; ++i) stack[i] = ScriptValue::Undefined();
            values->values = stack;
            values->count = c;
        } else {
            values = NewValueArrayNode(c);
            std::copy(callerFrame->stackData, callerFrame->stackData + k, values->values);
            std::copy(callerFrame->stackData + f, callerFrame->stackData + f + x, values->values + r);
        }
        node = values;
    } else {
        ScriptObject* variables = NewObject(ObjectPrototypeOf(ScriptFunctionGlobal(this)), ClassId::kObject);
        node = NewObjectNode(variables, kScopeFlagVariableObject);
        for (uint32_t i = 0; i < f; ++i) {
            auto* name = static_cast<InternedName*>(code->parameterNames->Items()[i]);
            ScriptValue argument = i < a ? callerFrame->stackData[i] : ScriptValue::Undefined();
            variables->PutName(name, argument, variables, kAttributeDontDelete);
        }
        for (uint32_t j = 0; j < x; ++j) {
            variables->PutIndex(j, callerFrame->stackData[f + j], variables, kAttributeDontDelete);
        }
    }
    ownFrame->Push(ScriptValue::Internal(node));
    StartArguments(node, a);
    node->next = scope;
    context->PushScope(node);
    context->PushFrame(FrameKind::kCode, code->code);
    return 1;
}

int ScriptFunction::Construct(ScriptFrame* callerFrame, ScriptFrame* ownFrame) {
    ExecutionContext* context = CurrentContext();
    if (ownFrame->resume == 0) {
        ScriptValue prototypeValue;
        GetName(Predefined(PredefinedName::kPrototype), &prototypeValue, this);
        ScriptObject* prototypeObject = prototypeValue.IsObject() ? prototypeValue.AsObject()
                                                                  : ObjectPrototypeOf(context->GlobalObject());
        context->PushThis(NewObject(prototypeObject, ClassId::kObject));
        return Call(callerFrame, ownFrame);
    }
    int status = Call(callerFrame, ownFrame);
    ScriptObject* created = context->CurrentThis();
    context->PopThis();
    if (status == kFrameAborted || status == kFrameThrew) return status;
    if (status == kFrameReturned && ownFrame->Top().IsObject()) return kFrameReturned;
    ownFrame->Push(ScriptValue::Object(created));
    return kFrameReturned;
}

StringValue* ScriptFunction::GetSourceText(StringValue* string) {
    return AppendTemplateSource(functionTemplate, string);
}

ScriptFunction* NewScriptFunction(ScriptObject* global, ScriptObject* prototype, ScopeNode* scope,
                                  FunctionTemplate* functionTemplate) {
    void* cell = AllocateCell(sizeof(ScriptFunction), CellType::kObject, static_cast<unsigned>(ClassId::kFunction));
    auto* function = new (cell) ScriptFunction(prototype, functionTemplate, scope);
    function->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(functionTemplate->parameterCount),
                      function, kFixedAttributes);
    ScriptObject* prototypeObject = NewObject(ObjectPrototypeOf(global), ClassId::kObject);
    function->PutName(Predefined(PredefinedName::kPrototype), ScriptValue::Object(prototypeObject), function,
                      kAttributeDontEnum | kAttributeDontDelete);
    prototypeObject->PutName(Predefined(PredefinedName::kConstructor), ScriptValue::Object(function),
                             prototypeObject, kAttributeDontEnum);
    if (InternedName* name = functionTemplate->name) {
        function->PutName(Predefined(PredefinedName::kFunctionName), ScriptValue::String(StringFromName(name)),
                          function, kAttributeDontEnum);
    }
    return function;
}

ScriptObject* ScriptFunctionGlobal(ScriptFunction* function) {
    ScopeNode* node = function->scope;
    while (node->next) node = node->next;
    return static_cast<ObjectScopeNode*>(node)->object;
}

}  // namespace velka
