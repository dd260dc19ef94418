#pragma once

namespace velka {

class ArenaRecord;
class ScriptObject;
struct FunctionInfo;

// One entry of the syntax-tree cache: the unit tree of a compilation whose
// source was kept, under its debug-information object, with the arena that
// holds the tree. A null key marks a free entry.
struct TreeCacheEntry {
    ScriptObject* key = nullptr;
    FunctionInfo* unit = nullptr;
    ArenaRecord* arena = nullptr;
};

inline constexpr int kTreeCacheEntries = 4;

// The cache of the engine state, most recently used first. Regenerating a
// function's text parses its source again only when its tree was evicted.
class TreeCache {
public:
    // The cached unit, moved to the front, or null.
    static FunctionInfo* Find(ScriptObject* key);
    // Takes the engine's current syntax arena with the unit (the current
    // arena becomes null); evicts and frees the oldest entry when full.
    static void Insert(ScriptObject* key, FunctionInfo* unit);
    // Frees every entry; every collection starts with this.
    static void Clear();
};

}  // namespace velka
