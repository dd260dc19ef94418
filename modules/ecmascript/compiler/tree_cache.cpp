/*
 * Keeps syntax trees for reuse in an array of the engine state, looked up by script object. Insert
 * puts a tree in front and frees the arena of the one that drops off the end; Find moves a hit to
 * the front by a swap.
 */
#include "ecmascript/compiler/tree_cache.h"

#include <utility>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/syntax/syntax_arena.h"

namespace velka {

FunctionInfo* TreeCache::Find(ScriptObject* key) {
    TreeCacheEntry* entries = EngineState().tree_cache;
    for (int i = 0; i < kTreeCacheEntries; ++i) {
        if (entries[i].key && entries[i].key == key) {
            std::swap(entries[0], entries[i]);
            return entries[0].unit;
        }
    }
    return nullptr;
}

void TreeCache::Insert(ScriptObject* key, FunctionInfo* unit) {
    TreeCacheEntry* entries = EngineState().tree_cache;
    TreeCacheEntry& last = entries[kTreeCacheEntries - 1];
    if (last.key) SyntaxArena::FreeChain(last.arena);
    for (int i = kTreeCacheEntries - 1; i > 0; --i) entries[i] = entries[i - 1];
    entries[0] = TreeCacheEntry{key, unit, SyntaxArena::Current()};
    // The entry owns the arena now. Clearing the pointer keeps later nodes out of a chain the
    // cache will free.
    SyntaxArena::Current() = nullptr;
}

void TreeCache::Clear() {
    for (TreeCacheEntry& entry : EngineState().tree_cache) {
        if (entry.key) SyntaxArena::FreeChain(entry.arena);
        entry = TreeCacheEntry{};
    }
}

}  // namespace velka
