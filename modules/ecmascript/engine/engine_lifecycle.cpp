/*
 * Creates and destroys the single global engine state. Start-up brings up the collector before the
 * state that allocates from it, and a failure at either step runs the same shutdown as a normal
 * exit.
 */
#include "ecmascript/engine/engine_lifecycle.h"

#include <new>

#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

int EsNormaliseStatus(int status) {
    return status < 0 && status != kStatusOutOfMemory ? kStatusFailed : status;
}

int EsInitEngine() {
    // A second start fails and leaves the running engine untouched.
    if (gEngineState) return kStatusFailed;
    gEngineState = new (std::nothrow) ScriptEngineState();
    if (!gEngineState) return kStatusOutOfMemory;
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
    if (!gEngineState) return;
    // False when start-up failed before the heap was ready; there is then nothing to collect.
    if (gEngineState->heap.initialised) {
        ShutdownEngineState();
        GcShutdown();
    }
    gEngineState->name_table.Free();
    // Writes into the state, so it must come before the delete.
    MarkEngineShutDown();
    delete gEngineState;
    gEngineState = nullptr;
}

}  // namespace velka
