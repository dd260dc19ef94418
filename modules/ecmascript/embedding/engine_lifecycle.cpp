/*
 * Creates and tears down the one global engine state, using the same teardown for a normal end and
 * for a start that failed halfway.
 */
#include "ecmascript/embedding/engine_lifecycle.h"

#include <new>

#include "core/status.h"
#include "ecmascript/engine/script_engine_state.h"
#include "ecmascript/gc/garbage_collector.h"

namespace velka {

int EsNormaliseStatus(int status) {
    // For example, -7 becomes -1, while -2, 0 and positive statuses pass unchanged.
    return status < 0 && status != kStatusOutOfMemory ? kStatusFailed : status;
}

int EsInitEngine() {
    if (GlobalEngineState) return kStatusFailed;
    GlobalEngineState = new (std::nothrow) ScriptEngineState();
    if (!GlobalEngineState) return kStatusOutOfMemory;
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
    if (!GlobalEngineState) return;
    // After a start that failed early there may be no heap yet, so these two steps are skipped.
    if (GlobalEngineState->heap.initialised) {
        ShutdownEngineState();
        GcShutdown();
    }
    GlobalEngineState->name_table.Free();
    MarkEngineShutDown();
    delete GlobalEngineState;
    GlobalEngineState = nullptr;
}

}  // namespace velka
