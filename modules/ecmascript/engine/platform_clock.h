#pragma once

#include <cstdint>

namespace velka {

// Milliseconds since an arbitrary start, from a monotonic clock; the
// collector times its phases with it. Stands in for the platform layer's
// tick counter until the engine is wired to it.
uint32_t GetTickMilliseconds();

}  // namespace velka
