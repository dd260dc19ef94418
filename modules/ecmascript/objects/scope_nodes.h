#pragma once

#include <cstdint>

#include "ecmascript/values/script_value.h"

namespace velka {

class ScriptObject;

// A link of a scope chain: a value array (cell type 5, the variables of a
// call) or an object (cell type 6, with a 2-bit flag in its header tag).
struct ScopeNode {
    ScopeNode* next;  // the outer node
};

// Values normally stored inline after the record; values may instead point
// at a value stack outside the cell, which the collector leaves alone.
struct ValueArrayNode : ScopeNode {
    uint32_t count;
    ScriptValue* values;

    ScriptValue* InlineValues() { return reinterpret_cast<ScriptValue*>(this + 1); }
};

struct ObjectScopeNode : ScopeNode {
    ScriptObject* object;
};

// The flag of a function call's variable object.
inline constexpr unsigned kScopeFlagVariableObject = 1;

// n values, all undefined (null values pointer for none); out of memory
// throws -2 or -4003.
ValueArrayNode* NewValueArrayNode(uint32_t n);
ObjectScopeNode* NewObjectNode(ScriptObject* object, unsigned flag);
// An object node in front of an outer node.
ObjectScopeNode* LinkObjectNode(ScopeNode* outer, ScriptObject* object, unsigned flag);
unsigned ObjectNodeFlag(const ObjectScopeNode* node);

void TraceValueArrayNode(void* cell);
void TraceObjectScopeNode(void* cell);

}  // namespace velka
