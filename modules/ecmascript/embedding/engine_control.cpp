/*
 * Serves the host's numbered heap requests through one struct that carries the argument in and,
 * for the heap size, the result out.
 */
#include "ecmascript/embedding/engine_control.h"

#include <algorithm>

#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

int EsControl(EsControlRequest* request) {
    switch (request->code) {
    case kEsControlHeapBytes:
        request->value = HostValue::Number(static_cast<double>(EngineState().heap.bytes_in_use));
        return 1;
    case kEsControlProtect:
        if (request->value.type != kHostObject) return 0;
        try {
            GcProtect(request->value.payload.object);
        } catch (int) {
            return 0;
        }
        return 1;
    case kEsControlUnprotect:
        // A value that is not an object is ignored, yet the request still counts as handled.
        if (request->value.type == kHostObject) GcUnprotect(request->value.payload.object);
        return 1;
    case kEsControlCollectIfDue:
        GcCollectIfDue();
        return 1;
    case kEsControlHeapCeiling: {
        // The negated comparison refuses NaN as well as negative numbers.
        if (request->value.type != kHostNumber || !(request->value.payload.number >= 0)) return 0;
        ScriptEngineState& state = EngineState();
        state.heap_ceiling = static_cast<size_t>(request->value.payload.number);
        // The minimum can only lower the threshold: changing the ceiling may bring the next
        // collection forward but never puts it off.
        state.collect_threshold = std::min(state.collect_threshold, GcNextThreshold(state.heap.live_bytes));
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace velka
