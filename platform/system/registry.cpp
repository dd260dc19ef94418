/*
 * Answers registry text queries from a settings file, in which each key is a section named by its
 * full path. The file is opened afresh for each query, so nothing is cached between calls. The
 * result is a status, with the size needed passed back through `size`.
 */
#include "platform/system/registry.h"

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"
#include "core/text/ascii.h"
#include "core/text/uni_string.h"

namespace velka {

namespace {

const char16_t* RootName(std::uint32_t root) {
    switch (root) {
        case kRegistryClassesRoot: return u"HKEY_CLASSES_ROOT";
        case kRegistryCurrentUser: return u"HKEY_CURRENT_USER";
        case kRegistryLocalMachine: return u"HKEY_LOCAL_MACHINE";
        case kRegistryUsers: return u"HKEY_USERS";
    }
    return nullptr;
}

}  // namespace

std::uint32_t ReadRegistryText(std::uint32_t root, const char16_t* sub_key, const char16_t* value_name,
                               char16_t* buffer, std::uint32_t& size) {
    const char16_t* root_name = RootName(root);
    // An unknown root is reported like a missing key.
    if (!root_name) return kRegistryErrorNotFound;
    UniString key;
    key.SetTextOrThrow(root_name);
    if (sub_key && *sub_key) {
        key.AppendTextOrThrow(u"\\");
        key.AppendTextOrThrow(sub_key);
    }
    DiskFile file;
    file.SetPath(kRegistryFile);
    SettingsFile registry(0);
    registry.Init();
    registry.SetFile(&file);
    (void)registry.LoadIfNeeded();
    if (!registry.HasSection(key.Text())) return kRegistryErrorNotFound;
    const char16_t* value = nullptr;
    // The null default tells a missing value from an empty one.
    registry.ReadStringPtr(value, key.Text(), value_name ? value_name : u"", nullptr);
    if (!value) return kRegistryErrorNotFound;
    // Values with these prefixes hold numbers or bytes, so they are refused as text.
    if (StartsWithIgnoringAsciiCase(value, "dword:") || StartsWithIgnoringAsciiCase(value, "hex:"))
        return kRegistryErrorNotText;
    std::uint32_t length = 0;
    while (value[length]) ++length;
    // Counted in bytes with the terminator: "abc" needs 8.
    std::uint32_t needed = (length + 1) * sizeof(char16_t);
    std::uint32_t room = size;
    // Set before the room is tested, so a call with a null buffer learns the size to allocate.
    size = needed;
    if (!buffer || room < needed) return kRegistryErrorMoreData;
    // Runs up to and including `length`, which copies the terminator.
    for (std::uint32_t i = 0; i <= length; ++i) buffer[i] = value[i];
    return 0;
}

}  // namespace velka
