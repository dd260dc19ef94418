/*
 * Holds one process-wide hook and puts each file step to it; with no hook, every step runs.
 */
#include "core/files/file_fault_injection.h"

namespace velka {

namespace {
FileFaultHook GlobalFaultHook = nullptr;
}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    GlobalFaultHook = hook;
}

FileFault CheckFileStep(FileStep step) {
    return GlobalFaultHook ? GlobalFaultHook(step) : FileFault::kNone;
}

}  // namespace velka
