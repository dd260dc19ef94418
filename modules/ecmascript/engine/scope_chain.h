#pragma once

#include <cstdint>

namespace velka {

class ScriptObject;
struct ScopeNode;

// The global object's scope node with each non-null object of the list as
// the next innermost node; the innermost node. Out of memory throws -2.
ScopeNode* BuildScopeChain(ScriptObject* global, ScriptObject* const* scopes, int32_t count);

}  // namespace velka
