#pragma once

#include <string>

namespace velka::clib {

// Device paths ("\Storage Card\Application Data\Velka\velka.ini") live below
// one folder of the host file system, the device root. It defaults to
// $XDG_DATA_HOME/velka, else ~/.local/share/velka; an empty text restores the
// default.
void SetDeviceRoot(const std::string& root);
std::string GetDeviceRoot();

// The host path of a device path. "/" and "\" both separate; "." and ".."
// are resolved without ever leaving the device root. Each part that exists
// is taken by its exact name first, then by a name that differs only in case,
// as the device's file system matches names; parts that do not exist keep
// the spelling given.
std::string MapDevicePath(const char16_t* path);

// Compares two names of one folder as the device does: ASCII and Latin-1
// letters without regard to case, everything else exactly.
bool NamesMatchIgnoringCase(const std::u16string& a, const std::u16string& b);
char16_t FoldNameCharacter(char16_t c);

}  // namespace velka::clib
