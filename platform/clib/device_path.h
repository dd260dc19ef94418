#pragma once

#include <string>

namespace velka::clib {

// The host path of a device path (such as the settings file of the default
// data folder), through the host layer's mapping onto the device root: "/"
// and "\" both separate, the path is cut to 259 characters, names match
// exactly first and then without regard to case, and "." and ".." never
// leave the root. Until the window system has set the device root, the
// default root of the current user is used.
std::string MapDevicePath(const char16_t* path);

}  // namespace velka::clib
