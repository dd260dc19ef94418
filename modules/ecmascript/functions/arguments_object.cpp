#include "ecmascript/functions/arguments_object.h"

#include <new>

#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

namespace {

void* HiddenCell(ScriptObject* object, PredefinedName name) {
    PropertySlot slot;
    if (!object->properties.FindName(Predefined(name), &slot)) return nullptr;
    return slot.Value().AsPointer();
}

}  // namespace

bool IsAliasMarker(ScriptValue value) {
    ScriptValue marker = EngineState().aliasMarker;
    return value.tag == marker.tag && value.payload == marker.payload;
}

ScriptValue ArgumentsObject::ReadAlias(uint32_t index) {
    auto* functionTemplate = static_cast<FunctionTemplate*>(HiddenCell(this, PredefinedName::kArgumentsTemplate));
    void* source = HiddenCell(this, PredefinedName::kArgumentsValues);
    uint32_t f = functionTemplate->parameterCount;
    if (functionTemplate->IsSlotForm()) {
        auto* node = static_cast<ValueArrayNode*>(source);
        uint32_t slot = index < f ? index : index - f + functionTemplate->slotCount;
        return slot < node->count ? node->values[slot] : ScriptValue::Undefined();
    }
    ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
    ScriptValue value;
    if (index < f) {
        auto* name = static_cast<InternedName*>(functionTemplate->parameterNames->Items()[index]);
        variables->GetName(name, &value, variables);
    } else {
        variables->GetIndex(index - f, &value, variables);
    }
    return value;
}

void ArgumentsObject::WriteAlias(uint32_t index, ScriptValue value) {
    auto* functionTemplate = static_cast<FunctionTemplate*>(HiddenCell(this, PredefinedName::kArgumentsTemplate));
    void* source = HiddenCell(this, PredefinedName::kArgumentsValues);
    uint32_t f = functionTemplate->parameterCount;
    if (functionTemplate->IsSlotForm()) {
        auto* node = static_cast<ValueArrayNode*>(source);
        uint32_t slot = index < f ? index : index - f + functionTemplate->slotCount;
        if (slot < node->count) node->values[slot] = value;
        return;
    }
    ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
    if (index < f) {
        auto* name = static_cast<InternedName*>(functionTemplate->parameterNames->Items()[index]);
        variables->PutName(name, value, variables, kAttributeDontDelete);
    } else {
        variables->PutIndex(index - f, value, variables, kAttributeDontDelete);
    }
}

int ArgumentsObject::PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot) && IsAliasMarker(slot.Value())) {
        WriteAlias(index, value);
        return 0;
    }
    return ScriptObject::PutIndex(index, value, receiver, attributes);
}

bool ArgumentsObject::GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) {
    uint32_t key;
    unsigned ownAttributes;
    ScriptValue ownValue;
    if (!ScriptObject::GetIndexAt(n, &key, &ownAttributes, &ownValue)) return false;
    bool aliased = IsAliasMarker(ownValue);
    if (index) *index = key;
    // Aliased indexes do not enumerate.
    if (attributes) *attributes = aliased ? kAttributesPresent | kAttributeDontEnum : ownAttributes | kAttributesPresent;
    if (value) *value = aliased ? ReadAlias(key) : ownValue;
    return true;
}

void ArgumentsObject::SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes,
                                 const ScriptValue* value) {
    uint32_t key;
    ScriptValue ownValue;
    if (value && ScriptObject::GetIndexAt(n, &key, nullptr, &ownValue) && IsAliasMarker(ownValue)) {
        WriteAlias(key, *value);
        ScriptObject::SetIndexAt(n, index, attributes, nullptr);
        return;
    }
    ScriptObject::SetIndexAt(n, index, attributes, value);
}

int ArgumentsObject::GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot)) {
        ScriptValue value = slot.Value();
        *out = IsAliasMarker(value) ? ReadAlias(index) : value;
        return kPropertyFound;
    }
    return ScriptObject::GetIndex(index, out, receiver);
}

void ArgumentsObject::SetValueSource(void* node) {
    PutName(Predefined(PredefinedName::kArgumentsValues), ScriptValue::Internal(node), this, kAttributeDontEnum);
}

ArgumentsObject* NewArgumentsObject(ScriptObject* prototype, uint32_t n, FunctionTemplate* functionTemplate,
                                    void* valueSource) {
    void* cell = AllocateCell(sizeof(ArgumentsObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    auto* arguments = new (cell) ArgumentsObject(prototype);
    ScriptValue marker = EngineState().aliasMarker;
    for (uint32_t i = 0; i < n; ++i) arguments->ScriptObject::PutIndex(i, marker, arguments, 0);
    arguments->PutName(Predefined(PredefinedName::kLength), ScriptValue::Number(n), arguments, kAttributeDontEnum);
    arguments->PutName(Predefined(PredefinedName::kArgumentsTemplate), ScriptValue::Internal(functionTemplate),
                       arguments, kAttributeDontEnum);
    arguments->SetValueSource(valueSource);
    return arguments;
}

}  // namespace velka
