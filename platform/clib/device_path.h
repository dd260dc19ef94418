#pragma once

#include <string>

namespace velka::clib {

// The host path of a device path (such as the settings file of the default
// data folder): the path is cut to 259 characters, then mapped by the host
// layer onto its device root (host::MapDevicePath: "/" and "\" both
// separate, names match exactly first and then without regard to case, "."
// and ".." never leave the root).
std::string MapDevicePath(const char16_t* path);
// The host path of a device path that is to be created, written, renamed or
// removed: false, with errno EROFS, for a path in the host layer's read-only
// folder (host::IsReadOnlyDevicePath).
bool MapWritableDevicePath(const char16_t* path, std::string& host_path);

}  // namespace velka::clib
