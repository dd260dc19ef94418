/*
 * Builds a scope chain from the global object's node inward: the list {a, null, b} gives b, then
 * a, then the global object.
 */
#include "ecmascript/engine/scope_chain.h"

#include "ecmascript/objects/scope_nodes.h"

namespace velka {

ScopeNode* BuildScopeChain(ScriptObject* global, ScriptObject* const* scopes, int32_t count) {
    ScopeNode* head = NewObjectNode(global, 0);
    for (int32_t i = 0; i < count; ++i) {
        if (scopes[i]) head = LinkObjectNode(head, scopes[i], 0);
    }
    return head;
}

}  // namespace velka
