/*
 * Keeps a call's arguments object in step with the call's parameters. The property table holds the
 * alias marker at the indices that stand for arguments; the overridden reads and writes test for
 * it and go to the value source instead, while other entries are handled by the base class.
 * ReadArgumentValue and WriteAlias must use the same mapping from index to storage, or a write
 * would not be seen by the next read.
 */
#include "ecmascript/functions/arguments_object.h"

#include <new>

#include "ecmascript/bytecode/function_template.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/objects/property_attributes.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/values/predefined_names.h"

namespace velka {

// Tag and payload must both match, so a value that shares only one of them with the marker is
// still an ordinary value.
bool IsAliasMarker(ScriptValue value) {
    ScriptValue marker = EngineState().alias_marker;
    return value.tag == marker.tag && value.payload == marker.payload;
}

ScriptValue ArgumentsObject::ReadAlias(uint32_t index) {
    return ReadArgumentValue(function_template_, value_source_, index);
}

ScriptValue ReadArgumentValue(const FunctionTemplate* function_template, void* source, uint32_t index) {
    uint32_t f = function_template->parameter_count;
    if (function_template->IsSlotForm()) {
        auto* node = static_cast<ValueArrayNode*>(source);
        // Extra arguments lie behind all the slots. With 2 parameters and 5 slots, index 1 is slot
        // 1, and index 3 is slot 3 - 2 + 5 = 6.
        uint32_t slot = index < f ? index : index - f + function_template->slot_count;
        return slot < node->count ? node->values[slot] : ScriptValue::Undefined();
    }
    ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
    ScriptValue value;
    if (index < f) {
        auto* name = static_cast<InternedName*>(function_template->parameter_names->Items()[index]);
        variables->GetName(name, &value, variables);
    } else {
        // Extra arguments are numbered from 0 on the variable object: with 2 parameters, argument
        // 3 is its index 1.
        variables->GetIndex(index - f, &value, variables);
    }
    return value;
}

void ReadArgumentValues(const FunctionTemplate* function_template, void* value_source, uint32_t count,
                        ScriptValue* out) {
    for (uint32_t i = 0; i < count; ++i) out[i] = ReadArgumentValue(function_template, value_source, i);
}

void ArgumentsObject::WriteAlias(uint32_t index, ScriptValue value) {
    FunctionTemplate* function_template = function_template_;
    void* source = value_source_;
    uint32_t f = function_template->parameter_count;
    if (function_template->IsSlotForm()) {
        auto* node = static_cast<ValueArrayNode*>(source);
        uint32_t slot = index < f ? index : index - f + function_template->slot_count;
        // A write past the end of the node is dropped, which matches the undefined that
        // ReadArgumentValue gives for such a slot.
        if (slot < node->count) node->values[slot] = value;
        return;
    }
    ScriptObject* variables = static_cast<ObjectScopeNode*>(source)->object;
    if (index < f) {
        auto* name = static_cast<InternedName*>(function_template->parameter_names->Items()[index]);
        variables->PutName(name, value, variables, kAttributeDontDelete);
    } else {
        variables->PutIndex(index - f, value, variables, kAttributeDontDelete);
    }
}

PutAnswer ArgumentsObject::PutIndex(uint32_t index, ScriptValue value, ScriptObject* receiver, unsigned attributes) {
    PropertySlot slot;
    // The marker stays in the table and only the parameter changes, so the index remains an alias
    // after the write. The attributes passed in are not used on this path.
    if (properties.FindIndex(index, &slot) && IsAliasMarker(slot.Value())) {
        WriteAlias(index, value);
        return PutAnswer::kDone;
    }
    return ScriptObject::PutIndex(index, value, receiver, attributes);
}

bool ArgumentsObject::GetIndexAt(uint32_t n, uint32_t* index, unsigned* attributes, ScriptValue* value) {
    uint32_t key;
    unsigned own_attributes;
    ScriptValue own_value;
    // The entry is read into locals because the caller may pass null for each result, while the
    // marker test needs the value in any case.
    if (!ScriptObject::GetIndexAt(n, &key, &own_attributes, &own_value)) return false;
    bool aliased = IsAliasMarker(own_value);
    if (index) *index = key;
    // Aliased indexes do not enumerate.
    if (attributes) *attributes = aliased ? kAttributesPresent | kAttributeDontEnum : own_attributes | kAttributesPresent;
    if (value) *value = aliased ? ReadAlias(key) : own_value;
    return true;
}

void ArgumentsObject::SetIndexAt(uint32_t n, const uint32_t* index, const unsigned* attributes,
                                 const ScriptValue* value) {
    uint32_t key;
    ScriptValue own_value;
    // The value goes to the parameter, and null is passed on in its place so that the base class
    // is not given a value to store over the marker.
    if (value && ScriptObject::GetIndexAt(n, &key, nullptr, &own_value) && IsAliasMarker(own_value)) {
        WriteAlias(key, *value);
        ScriptObject::SetIndexAt(n, index, attributes, nullptr);
        return;
    }
    ScriptObject::SetIndexAt(n, index, attributes, value);
}

GetAnswer ArgumentsObject::GetIndex(uint32_t index, ScriptValue* out, ScriptObject* receiver) {
    PropertySlot slot;
    if (properties.FindIndex(index, &slot)) {
        ScriptValue value = slot.Value();
        *out = IsAliasMarker(value) ? ReadAlias(index) : value;
        return GetAnswer::kFound;
    }
    return ScriptObject::GetIndex(index, out, receiver);
}

void ArgumentsObject::GcTrace() {
    ScriptObject::GcTrace();
    // The aliases hold no values of their own, so the template and the value source have to live
    // as long as this object, even when it outlives the call.
    GcPush(function_template_);
    GcPush(value_source_);
}

ArgumentsObject* NewArgumentsObject(ScriptObject* prototype, uint32_t n, FunctionTemplate* function_template,
                                    void* value_source) {
    void* cell = AllocateCell(sizeof(ArgumentsObject), CellType::kObject, static_cast<unsigned>(ClassId::kObject));
    auto* arguments = new (cell) ArgumentsObject(prototype, function_template, value_source);
    // The table is new: its entries go in without a search, the indices
    // ascending, then the length.
    ScriptValue marker = EngineState().alias_marker;
    for (uint32_t i = 0; i < n; ++i) arguments->properties.AppendIndex(i, 0, marker);
    // The length is a plain number, not a marker: for n = 3 the table holds markers at 0, 1 and 2,
    // and then length 3.
    arguments->properties.AddName(Predefined(PredefinedName::kLength), kAttributeDontEnum, ScriptValue::Number(n));
    return arguments;
}

}  // namespace velka
