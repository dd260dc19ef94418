/*
 * Passes each debug text to one process-wide hook, held in an atomic pointer, or drops it while
 * none is set.
 */
#include "platform/clib/debug_output.h"

#include <atomic>

namespace velka::clib {

namespace {
std::atomic<DebugOutputHook> debug_hook{nullptr};
}  // namespace

void SetDebugOutputHook(DebugOutputHook hook) {
    debug_hook.store(hook);
}

void WriteDebugText(const char* text) {
    if (DebugOutputHook hook = debug_hook.load()) hook(text);
}

}  // namespace velka::clib
