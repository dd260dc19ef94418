#include "platform/startup/shipped_files.h"

#include <filesystem>
#include <system_error>

#include "core/files/folder_table.h"
#include "core/prefs/module_file_path.h"
#include "platform/host/file_system.h"
#include "platform/host/utf16.h"
#include "platform/input/key_mouse_setup.h"
#include "platform/startup/byte_file.h"
#include "platform/startup/settings_key_merge.h"

namespace velka {

namespace {

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);
    return out;
}

}  // namespace

namespace {

// Writes through a temporary file renamed over the target, so that a run
// stopped half-way leaves the old file or the new one, never a piece.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path temporary = path;
    temporary += ".new";
    if (!WriteFileBytes(temporary.string(), bytes)) return false;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// Settings-style files, whose keys a newer program's copy can add to.
bool IsSettingsFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    return extension == ".lng" || extension == ".ini";
}

}  // namespace

ShippedFilePlacement PlaceShippedFile(const std::string& source, const std::string& target, const std::string& key,
                                      ShippedFileRecords& records) {
    std::string shipped;
    if (!ReadFileBytes(source, shipped)) return ShippedFilePlacement::kFailed;
    std::uint64_t shipped_print = ContentFingerprint(shipped);
    std::error_code error;
    if (!std::filesystem::exists(target, error)) {
        if (!WriteBytes(target, shipped)) return ShippedFilePlacement::kFailed;
        records.Set(key, {shipped_print, shipped_print});
        return ShippedFilePlacement::kCopied;
    }
    const ShippedFileRecords::Entry* entry = records.Find(key);
    if (entry && entry->shipped == shipped_print) return ShippedFilePlacement::kUpToDate;
    std::string present;
    if (!ReadFileBytes(target, present)) return ShippedFilePlacement::kFailed;
    std::uint64_t present_print = ContentFingerprint(present);
    if (present_print == shipped_print) {
        records.Set(key, {shipped_print, shipped_print});
        return ShippedFilePlacement::kUpToDate;
    }
    // The shipped file changed since the copy was placed. A copy nobody
    // changed is simply replaced.
    if (entry && entry->written == present_print) {
        if (!WriteBytes(target, shipped)) return ShippedFilePlacement::kFailed;
        records.Set(key, {shipped_print, shipped_print});
        return ShippedFilePlacement::kRefreshed;
    }
    // A changed settings file keeps its values and takes the new keys; it
    // stays the user's (its record never matches it), so that a later
    // program merges into it again rather than replacing it.
    if (IsSettingsFile(target)) {
        std::string merged = present;
        if (AddMissingSettings(merged, shipped) && !WriteBytes(target, merged)) return ShippedFilePlacement::kFailed;
        records.Set(key, {entry ? entry->written : ~present_print, shipped_print});
        return ShippedFilePlacement::kMerged;
    }
    // A copy placed before copies were recorded may or may not have been
    // changed: the new file takes its place and the old one stays beside it.
    if (!entry) {
        std::filesystem::path kept = target;
        kept += ".old";
        std::filesystem::rename(target, kept, error);
        if (error || !WriteBytes(target, shipped)) return ShippedFilePlacement::kFailed;
        records.Set(key, {shipped_print, shipped_print});
        return ShippedFilePlacement::kRefreshed;
    }
    // The user's own version of a file that cannot be merged stays.
    records.Set(key, {entry->written, shipped_print});
    return ShippedFilePlacement::kKeptUserCopy;
}

bool InstallShippedFile(const std::u16string& device_path, const std::string& shipped_path) {
    std::string target;
    std::string records_path;
    if (!host::MapDevicePath(device_path, target) ||
        !host::MapDevicePath(std::u16string(kDefaultDataFolder) + kShippedFileRecordsName, records_path))
        return false;
    std::string folder = GetModuleHostFolder();
    if (folder.empty()) return false;
    ShippedFileRecords records;
    records.Load(records_path);
    ShippedFilePlacement placement =
        PlaceShippedFile((std::filesystem::path(folder) / shipped_path).string(), target, host::ToUtf8(device_path), records);
    records.Save();
    if (placement != ShippedFilePlacement::kFailed) return true;
    std::error_code error;
    return std::filesystem::exists(target, error);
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
    for (const char16_t* name :
         {kDefaultSheetFile, kWmlSheetFile, kMimeSheetFile, kMimeHeadersSheetFile, kEntityDeclarationsFile})
        InstallShippedFile(folder + name, "styles/" + Narrow(name));
}

}  // namespace velka
