#pragma once

#include <string>

#include "core/text/uni_string.h"

namespace velka {

// The full device path of the program module: 0, -2 when no room for the
// path can be had, -1 when the module has no device path (on this host the
// module lies outside the emulated device unless it was installed below the
// device root).
[[nodiscard]] int GetModuleFilePath(UniString& out);

// The host folder of the program module ("" when unknown): where the build
// places the files the program ships beside it.
std::string GetModuleHostFolder();

}  // namespace velka
