/*
 * Creates and traces the links of a scope chain: a new node starts without an outer node,
 * LinkObjectNode puts one in front of a chain, and tracing pushes each node's outer link along
 * with what it holds.
 */
#include "ecmascript/objects/scope_nodes.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

ValueArrayNode* NewValueArrayNode(uint32_t n) {
    // Record and values share one cell: for n = 3 it is the record followed by three values.
    size_t size = sizeof(ValueArrayNode) + sizeof(ScriptValue) * static_cast<size_t>(n);
    auto* node = static_cast<ValueArrayNode*>(AllocateCell(size, CellType::kValueArray));
    node->next = nullptr;
    node->count = n;
    node->values = n ? node->InlineValues() : nullptr;
    // Tracing reads every inline value, so none may be left unset.
    for (uint32_t i = 0; i < n; ++i) node->values[i] = ScriptValue::Undefined();
    return node;
}

ObjectScopeNode* NewObjectNode(ScriptObject* object, unsigned flag) {
    auto* node = static_cast<ObjectScopeNode*>(AllocateCell(sizeof(ObjectScopeNode), CellType::kObjectScope));
    SetCellTag(node, flag);
    node->next = nullptr;
    node->object = object;
    return node;
}

ObjectScopeNode* LinkObjectNode(ScopeNode* outer, ScriptObject* object, unsigned flag) {
    ObjectScopeNode* node = NewObjectNode(object, flag);
    node->next = outer;
    return node;
}

unsigned ObjectNodeFlag(const ObjectScopeNode* node) {
    return CellTag(node);
}

void TraceValueArrayNode(void* cell) {
    auto* node = static_cast<ValueArrayNode*>(cell);
    GcPush(node->next);
    // Leaves values kept outside the cell alone; an empty node, whose pointer is null, also
    // returns here.
    if (node->values != node->InlineValues()) return;
    for (uint32_t i = 0; i < node->count; ++i) {
        if (node->values[i].HoldsCell()) GcPush(node->values[i].AsPointer());
    }
}

void TraceObjectScopeNode(void* cell) {
    auto* node = static_cast<ObjectScopeNode*>(cell);
    GcPush(node->next);
    GcPush(node->object);
}

}  // namespace velka
