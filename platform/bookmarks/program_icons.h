#pragma once

#include <memory>

#include "platform/host/file_icon.h"

namespace velka {

// The program's small icons by resource id.
inline constexpr int kFolderIcon = 132;
inline constexpr int kUpIcon = 133;
inline constexpr int kBookmarkIcon = 134;

// The icon of the id, or null for an id the program has no icon for.
std::unique_ptr<host::Icon> LoadProgramIcon(int id);

}  // namespace velka
