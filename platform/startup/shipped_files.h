#pragma once

#include <string>

namespace velka {

// Copies a file that the build and the installation place beside the
// program's module (the relative path below that folder) to a device path,
// when nothing is there yet; the folder is created. True when the file is in
// place afterwards.
bool InstallShippedFile(const std::u16string& device_path, const std::string& shipped_path);

// The key and mouse setup files: "smartphone_keyboard.ini", the default key
// file, in the default data folder; "standard_keyboard.ini" and
// "standard_mouse.ini" in its "defaults" folder. A file already there, which
// the user may have changed, is kept.
void InstallDefaultSetupFiles();

}  // namespace velka
