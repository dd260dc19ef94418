#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velka::fuzz {

// What the program sets up before it reads outside input, made once per
// process by the first target run: the character tables of the build (for
// the table-driven decoders and character references), the namespace
// table of the document tree, and a device root of its own in the
// temporary folder (removed at exit) for targets that read files.
void SetUpEnvironment();

// Writes the bytes to a file of the device root; answers its device path
// ("\name").
std::u16string WriteDeviceFile(const std::string& name, const std::vector<std::uint8_t>& bytes);

}  // namespace velka::fuzz
