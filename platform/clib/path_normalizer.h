#pragma once

#include <cstddef>

namespace velka::clib {

// Room for a device path: at most 259 characters and the terminator.
inline constexpr std::size_t kMaxPath = 260;

// Copies at most size - 1 characters of a path, always terminates (when size
// is at least 1) and turns every "/" into "\".
void NormalizePath(const char16_t* source, char16_t* destination, std::size_t size);

}  // namespace velka::clib
