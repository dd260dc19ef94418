#pragma once

#include <cstdint>

namespace velka {

// The bytes of "Network Buffer Size" (section "Performance", kilobytes, 6
// without preferences, at most 9999).
std::uint32_t NetworkBufferBytes();

// The one block every HTTP connection reads into, used within a single call
// and never across calls: NetworkBufferBytes() long plus a byte for a
// terminating zero. Made on first use and made again when the preference
// changed (the old block is wiped); throws -2 when memory runs out.
char* HttpReceiveBuffer(std::uint32_t& capacity);
// Wipes and frees it (core shut-down).
void FreeHttpReceiveBuffer();

}  // namespace velka
