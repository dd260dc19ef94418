#pragma once

#include <string>

namespace velka::clib {

// The system's unique temporary-name call: makes a name of the first three
// characters of the prefix, a hexadecimal number and ".tmp" in a device
// folder, and reserves it by creating the empty file. 0 with the full device
// path in out, else the errno value of the failure (ENOSPC when the storage
// is full, ENOMEM, EEXIST when every number is taken, ...).
int MakeTempFileName(const char16_t* folder, const char16_t* prefix, std::u16string& out);

}  // namespace velka::clib
