#pragma once

#include <cstddef>
#include <cstdint>

#include "ecmascript/compiler/tree_cache.h"
#include "ecmascript/gc/gc_heap.h"
#include "ecmascript/objects/name_slot_cache.h"
#include "ecmascript/values/name_table.h"
#include "ecmascript/values/predefined_names.h"
#include "ecmascript/values/script_value.h"

namespace velka {

class CompileContext;
class ExecutionContext;
struct FunctionTemplate;
struct StringValue;

// The payload of the arguments object's alias marker (a boolean value).
inline constexpr uint64_t kAliasMarkerPayload = 666;
inline constexpr size_t kInitialCollectThreshold = 65536;
// Slots of ScriptEngineState::cachedTemplates.
inline constexpr int kReplaceTemplateSlot = 0;
inline constexpr int kRewriterTemplateSlot = 1;
inline constexpr int kSharedLiteralCount = 4;
inline constexpr int kSharedCharacterCount = 256;

// The engine's one global block. Every engine function reaches it through
// GlobalEngineState; each field belongs to the part of the engine that uses it.
struct ScriptEngineState {
    int initialised = 0;
    // Collector: a collection runs; a forced collection found no unfinished
    // execution context; number of script slices running (collections wait
    // while it is not 0).
    int collecting = 0;
    int no_live_contexts = 0;
    int entry_depth = 0;
    // Number of unfinished execution contexts.
    int live_contexts = 0;
    // The execution context that runs, or null.
    ExecutionContext* current_context = nullptr;
    size_t collect_threshold = kInitialCollectThreshold;
    double growth_factor = 1.5;
    // Bytes the heap may hold at most (0: no ceiling); past it a script's
    // allocation fails as out of memory.
    size_t heap_ceiling = 0;

    ScriptValue undefined_value;
    StringValue* empty_string = nullptr;
    // Strings shared by every use (shared_strings.h): the texts of
    // undefined, null, false and true, and the one-character strings of the
    // codes below kSharedCharacterCount (null until first used).
    StringValue* literal_texts[kSharedLiteralCount] = {};
    StringValue* character_strings[kSharedCharacterCount] = {};
    ScriptValue alias_marker;

    InternedName* predefined_names[kPredefinedNameSlots] = {};
    NameTable name_table;
    // Functions the library builds once per engine: the precompiled replace
    // function and the rewriting function. Both are collector roots.
    FunctionTemplate* cached_templates[2] = {};

    double nan_value = 0;
    double negative_zero = 0;
    double min_denormal = 0;
    double positive_infinity = 0;
    double negative_infinity = 0;

    // Date: the locale's date conventions, 0 until the first date text is
    // read, then 1 (United States) or 2 (others) for the engine's life.
    int date_state = 0;

    GcHeap heap;
    // Property tables: where recent name lookups found their slot.
    NameSlotCache name_slots;
    // Scope lookups: where names of the outermost scope object were found
    // (the table key is that object). Cleared with name_slots.
    NameSlotCache scope_slots;

    // Compiler: the pooled compile context, the counter that names compiler
    // temporaries, the serial number of the last compiled program, and the
    // syntax-tree cache.
    CompileContext* spare_compile_context = nullptr;
    uint32_t temporary_counter = 0;
    int32_t program_counter = 0;
    TreeCacheEntry tree_cache[kTreeCacheEntries];
};

extern ScriptEngineState* GlobalEngineState;

inline ScriptEngineState& EngineState() {
    return *GlobalEngineState;
}

inline GcHeap& EngineHeap() { return EngineState().heap; }

// Sets up the engine state's constants, the shared empty string, the roots,
// the name table and the predefined names (the collector must be set up
// already). Out of memory throws -2.
void InitEngineState();
// Drops the roots, runs a final collection and frees the name table.
void ShutdownEngineState();
void MarkEngineShutDown();

}  // namespace velka
