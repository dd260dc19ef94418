/*
 * Fills the engine's global block at start-up and empties it at shutdown. Set-up runs in
 * dependency order: constants, the empty string, the collector roots, shared strings, then the
 * name table and the names interned in it. Shutdown drops the roots before the last collection,
 * then frees the caches and tables.
 */
#include "ecmascript/engine/script_engine_state.h"

#include <bit>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/values/shared_strings.h"
#include "ecmascript/values/string_value.h"

namespace velka {

ScriptEngineState* GlobalEngineState = nullptr;

namespace {

constexpr uint64_t kNanBits = 0x7FF7FFFFFFFFFFFF;
// As a double this is the smallest positive value, about 4.9e-324.
constexpr uint64_t kMinDenormalBits = 0x0000000000000001;

void SetNumberConstants(ScriptEngineState& state) {
    state.nan_value = std::bit_cast<double>(kNanBits);
    state.negative_zero = -0.0;
    state.min_denormal = std::bit_cast<double>(kMinDenormalBits);
    state.positive_infinity = std::numeric_limits<double>::infinity();
    state.negative_infinity = -std::numeric_limits<double>::infinity();
    state.undefined_value = ScriptValue::Undefined();
    state.alias_marker = ScriptValue{ValueTag::kBoolean, kAliasMarkerPayload};
}

void RegisterRoots(ScriptEngineState& state) {
    GcAddRoot(&state.empty_string);
    // The loops bind by reference because the address of the slot itself is registered, not that
    // of a copy. Slots may still be null here and be filled later.
    for (StringValue*& slot : state.literal_texts) GcAddRoot(&slot);
    for (StringValue*& slot : state.character_strings) GcAddRoot(&slot);
    for (InternedName*& slot : state.predefined_names) GcAddRoot(&slot);
    for (FunctionTemplate*& slot : state.cached_templates) GcAddRoot(&slot);
}

}  // namespace

void InitEngineState() {
    ScriptEngineState& state = EngineState();
    SetNumberConstants(state);
    state.collecting = state.no_live_contexts = state.entry_depth = state.live_contexts = 0;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    state.empty_string = NewStringOfLength(0);
    RegisterRoots(state);
    InitSharedStrings();
    state.name_table.Init();
    InternPredefinedNames();
    // Set last, so a throw from an earlier step leaves the engine marked as not initialised.
    state.initialised = 1;
}

void ShutdownEngineState() {
    ScriptEngineState& state = EngineState();
    // With no root addresses left, the final collection no longer keeps cells alive through them.
    state.heap.root_address_count = 0;
    GcCollect(GcReason::kShutdown);
    TreeCache::Clear();
    CompileContext::FreeSpare();
    state.name_table.Free();
    ReleaseConversionMemory();
}

void MarkEngineShutDown() {
    EngineState().initialised = 0;
}

}  // namespace velka
