#pragma once

#include <string>

namespace velka::clib {

// Paths are UTF-16 on the device side and UTF-8 on the host file system.
// Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string PathToUtf8(const char16_t* path);
std::u16string PathFromUtf8(const char* path);

}  // namespace velka::clib
