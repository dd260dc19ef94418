#pragma once

#include <cstdint>

namespace velka {

// Root keys of the registry.
enum RegistryRoot : std::uint32_t {
    kRegistryClassesRoot = 0x80000000u,
    kRegistryCurrentUser = 0x80000001u,
    kRegistryLocalMachine = 0x80000002u,
    kRegistryUsers = 0x80000003u,
};

// Answers of ReadRegistryText besides 0.
inline constexpr std::uint32_t kRegistryErrorNotFound = 2;  // no such key or value
inline constexpr std::uint32_t kRegistryErrorMoreData = 234;  // the buffer is too small
inline constexpr std::uint32_t kRegistryErrorNotText = 0x80004005u;  // E_FAIL: the value is not a text

// The device's registry file: an ini file whose sections are key paths
// ("HKEY_CURRENT_USER\Software\...") and whose entries are values. A value
// written "dword:1A" is a number, "hex:01,02" binary data; every other value
// is a text.
inline constexpr char16_t kRegistryFile[] = u"\\Windows\\registry.ini";

// Reads a text value of a key below a root key (the root itself for an empty
// or null path) into the buffer. `size` gives the buffer's size in bytes and
// receives the bytes the text takes with its terminator. 0 on success, else
// one of the errors above.
std::uint32_t ReadRegistryText(std::uint32_t root, const char16_t* sub_key, const char16_t* value_name,
                               char16_t* buffer, std::uint32_t& size);

}  // namespace velka
