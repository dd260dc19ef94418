#pragma once

#include <cstddef>

namespace velka {

// The emergency reserve: up to 64 KB of heap blocks held back while memory is
// plentiful and given back at the first allocation that fails, so that the
// failing allocation can be tried once more and the program can get as far as
// the next FreeMemory, which fills the reserve again.

inline constexpr std::size_t kEmergencyReserveSize = 65536;

// Fills the reserve up to kEmergencyReserveSize bytes. When the heap cannot
// give the missing amount in one piece the request is halved until it
// succeeds, and the new missing amount is asked for the same way; filling
// stops when not even a block of two words can be had. When anything is held
// the release is installed as the allocation-failure handler (the standard
// new-handler, which AllocateOrThrow runs as well).
void ReserveEmergencyMemory();

// Frees every reserve block and removes itself as the allocation-failure
// handler; answers nonzero so that the failed allocation is tried again.
int ReleaseEmergencyMemory();

// Bytes currently held in the reserve.
std::size_t EmergencyReserveTotal();

}  // namespace velka
