#pragma once

#include <cstdint>

namespace velka {

// The one buffer into which every load state reads its handler's data:
// kept between reads and grown when a larger size is asked (the old buffer
// cleared before it is freed); never smaller than 1024 bytes. Null when it
// cannot be had; capacity tells its size.
char* GetHandlerReadBuffer(std::uint32_t size, std::uint32_t& capacity);
// Clears and frees the buffer (at URL manager shut-down).
void FreeHandlerReadBuffer();

}  // namespace velka
