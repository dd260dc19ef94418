/*
 * Links each root provider into a circular ring whose head pointer sits in the engine state's
 * heap.
 */
#include "ecmascript/gc/root_provider.h"

#include "ecmascript/engine/script_engine_state.h"

namespace velka {

RootProvider::RootProvider() {
    RootProvider*& first = EngineState().heap.root_providers;
    if (first) {
        next = first;
        // The first provider's previous is the ring's last, so linking at the front needs no walk.
        previous = first->previous;
        previous->next = this;
        first->previous = this;
    } else {
        next = previous = this;
    }
    first = this;
}

void RootProvider::GcTrace() {}

RootProvider::~RootProvider() {
    RootProvider*& first = EngineState().heap.root_providers;
    if (next == this) {
        first = nullptr;
    } else {
        previous->next = next;
        next->previous = previous;
        if (first == this) first = next;
    }
}

}  // namespace velka
