/*
 * Lets the host request a garbage collection and mark the engine objects it holds.
 */
#include "ecmascript/embedding/engine_collection.h"

#include "ecmascript/gc/garbage_collector.h"

namespace velka {

int EsForceCollection() {
    GcCollect(GcReason::kWhenWorthIt);
    return 0;
}

int EsMarkObject(ScriptObject* object, bool host_flag) {
    if (!object) return 1;
    HeaderWord* header = HeaderOfCell(object);
    // Done before the mark test, so an object that is already marked still gets recorded as
    // traced.
    if (host_flag && (*header & kHeaderHostBacked)) *header |= kHeaderHostTraced;
    if (*header & kHeaderMark) return 1;
    GcMark(header);
    return 0;
}

}  // namespace velka
