#include "ecmascript/embedding/engine_lifecycle.h"

#include <new>

#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

int EsNormaliseStatus(int status) {
    return status < 0 && status != kStatusOutOfMemory ? kStatusFailed : status;
}

int EsInitEngine() {
    if (g_engine_state) return kStatusFailed;
    g_engine_state = new (std::nothrow) ScriptEngineState();
    if (!g_engine_state) return kStatusOutOfMemory;
    try {
        GcInit();
        InitEngineState();
        return kStatusOk;
    } catch (int status) {
        EsShutdownEngine();
        return EsNormaliseStatus(status);
    } catch (const std::bad_alloc&) {
        EsShutdownEngine();
        return kStatusOutOfMemory;
    }
}

void EsShutdownEngine() {
    if (!g_engine_state) return;
    if (g_engine_state->heap.initialised) {
        ShutdownEngineState();
        GcShutdown();
    }
    g_engine_state->name_table.Free();
    MarkEngineShutDown();
    delete g_engine_state;
    g_engine_state = nullptr;
}

}  // namespace velka
