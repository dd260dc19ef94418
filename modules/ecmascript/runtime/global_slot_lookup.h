#pragma once

#include <cstdint>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/cell_header.h"
#include "ecmascript/objects/name_slot_cache.h"
#include "ecmascript/objects/scope_nodes.h"
#include "ecmascript/runtime/execution_context.h"

namespace velka {

inline bool IsObjectNode(const ScopeNode* node) {
    return HeaderCellType(*HeaderOfCell(node)) == CellType::kObjectScope;
}

// The node `skip` links out from the innermost one (null past the end).
inline ScopeNode* SkipScopeNodes(ScopeNode* node, uint32_t skip) {
    for (; node && skip > 0; --skip) node = node->next;
    return node;
}

// The outermost node of the chain when only value-array nodes come before
// it from `node` on, so that a name not in those slots is the outermost
// object's (or nobody's); else null.
inline ObjectScopeNode* GlobalNodeAfterValues(ScopeNode* node) {
    while (node && node->next && !IsObjectNode(node)) node = node->next;
    return node && !node->next && IsObjectNode(node) ? static_cast<ObjectScopeNode*>(node) : nullptr;
}

// The entry of the scope-slot cache for a name of the global node's object.
inline NameSlotCache::Entry& GlobalSlotEntry(const ObjectScopeNode* global, const InternedName* name) {
    return EngineState().scope_slots.EntryFor(global->object, name);
}

// A name looked up from `node` on (the skipped nodes already passed) that
// only the global object can hold and that was found there before as its
// own property: out receives the node, holder and slot. False when the
// lookup must walk the chain.
inline bool FindCachedGlobal(ScopeNode* node, const InternedName* name, ScopeLookup* out) {
    ObjectScopeNode* global = GlobalNodeAfterValues(node);
    if (!global) return false;
    const NameSlotCache::Entry& entry = GlobalSlotEntry(global, name);
    if (!entry.Holds(global->object, name)) return false;
    out->node = global;
    out->holder = global->object;
    out->slot = {entry.segment, entry.slot, 0};
    return true;
}

}  // namespace velka
