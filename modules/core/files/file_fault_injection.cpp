#include "core/files/file_fault_injection.h"

namespace velka {

namespace {
FileFaultHook fault_hook = nullptr;
}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    fault_hook = hook;
}

FileFault CheckFileStep(FileStep step) {
    return fault_hook ? fault_hook(step) : FileFault::kNone;
}

}  // namespace velka
