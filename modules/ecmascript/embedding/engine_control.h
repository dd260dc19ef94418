#pragma once

#include <cstdint>

#include "ecmascript/embedding/host_value.h"

namespace velka {

// Requests of EsControl.
enum EsControlCode : int32_t {
    kEsControlHeapBytes = 1,
    kEsControlProtect = 6,
    kEsControlUnprotect = 7,
    kEsControlCollectIfDue = 8,
    kEsControlHeapCeiling = 9,
};

struct EsControlRequest {
    int32_t code;
    HostValue value;
};

// Heap bytes in use (into value as a number), protecting an object (in
// value) from collection and removing that protection, collecting when the
// heap passed its threshold, setting the heap's ceiling in bytes (value, a
// number; 0 removes it): past the ceiling the engine's allocations fail as
// out of memory. 1 when handled; 0 for other codes and when protecting
// failed.
[[nodiscard]] int EsControl(EsControlRequest* request);

}  // namespace velka
