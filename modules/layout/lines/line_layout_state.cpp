#include "layout/lines/line_layout_state.h"

#include <new>

namespace velka {

namespace {

LineLayoutState* g_pool[LineLayoutState::kMaxPooled];
int g_pooled = 0;

}  // namespace

LineLayoutState* LineLayoutState::Take() {
    if (g_pooled > 0) {
        LineLayoutState* state = g_pool[--g_pooled];
        *state = LineLayoutState();
        return state;
    }
    return new (std::nothrow) LineLayoutState();
}

void LineLayoutState::Give(LineLayoutState* state) {
    if (!state) return;
    if (g_pooled < kMaxPooled) {
        g_pool[g_pooled++] = state;
        return;
    }
    delete state;
}

void LineLayoutState::FreePool() {
    while (g_pooled > 0) delete g_pool[--g_pooled];
}

int LineLayoutState::PoolSize() { return g_pooled; }

}  // namespace velka
