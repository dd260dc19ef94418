#pragma once

namespace velka {

// Whether the device path names an existing folder (a file answers false).
[[nodiscard]] bool IsFolderPath(const char16_t* path);

// Makes sure every folder along a device path exists, creating the missing
// ones from the outside in. 0 on success; -1 for an empty path, when a file
// stands where a folder of the path should, or when a folder cannot be
// created (the folders made by the call are removed again); -2 when memory
// runs out.
[[nodiscard]] int CreateDirectoryPath(const char16_t* path);

// The worker of CreateDirectoryPath: path holds the components, ends[i] the
// index of the backslash that ends component i; from component level on,
// each folder of the path so far is created when missing. True on success;
// false where a folder cannot be made or a file holds a component's name,
// and then the folder created at this level is removed again.
bool CreateDirectoryRecursive(char16_t* path, const int* ends, int count, int level);

}  // namespace velka
