#include "platform/startup/shipped_files.h"

#include <filesystem>
#include <system_error>

#include "core/files/folder_table.h"
#include "core/prefs/module_file_path.h"
#include "platform/host/file_system.h"
#include "platform/input/key_mouse_setup.h"

namespace velka {

namespace {

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);
    return out;
}

}  // namespace

bool InstallShippedFile(const std::u16string& device_path, const std::string& shipped_path) {
    std::string target;
    if (!host::MapDevicePath(device_path, target)) return false;
    std::error_code error;
    if (std::filesystem::exists(target, error)) return true;
    std::string folder = GetModuleHostFolder();
    if (folder.empty()) return false;
    std::filesystem::path source = std::filesystem::path(folder) / shipped_path;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    return std::filesystem::copy_file(source, target, error) && !error;
}

void InstallDefaultSetupFiles() {
    std::u16string data(kDefaultDataFolder);
    InstallShippedFile(data + kDefaultKeyboardFile, "defaults/" + Narrow(kDefaultKeyboardFile));
    for (const char16_t* name : {kStandardKeyboardFile, kStandardMouseFile})
        InstallShippedFile(data + u"defaults\\" + name, "defaults/" + Narrow(name));
}

void InstallShippedStyleFiles() {
    const Folder* styles = GetFolder(kFolderStyles);
    if (!styles || !styles->IsSet() || !styles->GetPath().Text()) return;
    std::u16string folder(styles->GetPath().Text());
    if (folder.empty()) return;
    if (folder.back() != u'\\') folder += u'\\';
    for (const char16_t* name : {kDefaultSheetFile, kWmlSheetFile, kEntityDeclarationsFile})
        InstallShippedFile(folder + name, "styles/" + Narrow(name));
}

}  // namespace velka
