#include "ecmascript/engine/script_engine_state.h"

#include <bit>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "ecmascript/compiler/compile_context.h"
#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/numbers/decimal_big_int.h"
#include "ecmascript/values/string_value.h"

namespace velka {

ScriptEngineState* gEngineState = nullptr;

namespace {

constexpr uint64_t kNanBits = 0x7FF7FFFFFFFFFFFF;
constexpr uint64_t kMinDenormalBits = 0x0000000000000001;

void SetNumberConstants(ScriptEngineState& state) {
    state.nanValue = std::bit_cast<double>(kNanBits);
    state.negativeZero = -0.0;
    state.minDenormal = std::bit_cast<double>(kMinDenormalBits);
    state.positiveInfinity = std::numeric_limits<double>::infinity();
    state.negativeInfinity = -std::numeric_limits<double>::infinity();
    state.undefinedValue = ScriptValue::Undefined();
    state.aliasMarker = ScriptValue{ValueTag::kBoolean, kAliasMarkerPayload};
}

void RegisterRoots(ScriptEngineState& state) {
    GcAddRoot(&state.emptyString);
    for (InternedName*& slot : state.predefinedNames) GcAddRoot(&slot);
    for (FunctionTemplate*& slot : state.cachedTemplates) GcAddRoot(&slot);
}

}  // namespace

void InitEngineState() {
    ScriptEngineState& state = EngineState();
    SetNumberConstants(state);
    state.collecting = state.noLiveContexts = state.entryDepth = state.liveContexts = 0;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    state.emptyString = NewStringOfLength(0);
    RegisterRoots(state);
    state.nameTable.Init();
    InternPredefinedNames();
    state.initialised = 1;
}

void ShutdownEngineState() {
    ScriptEngineState& state = EngineState();
    state.heap.rootAddressCount = 0;
    GcCollect(GcReason::kShutdown);
    TreeCache::Clear();
    CompileContext::FreeSpare();
    state.nameTable.Free();
    ReleaseConversionMemory();
}

void MarkEngineShutDown() {
    EngineState().initialised = 0;
}

}  // namespace velka
