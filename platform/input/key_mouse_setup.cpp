/*
 * Opens the key setup files and hands out their sections by name. Init must run first: it opens
 * the file named in the preferences and the default file, then lists the setup files that can be
 * chosen. ReadSection then looks in the user's file and turns to the default file only for a
 * section the user's file lacks. Text and preference failures leave these methods as exceptions,
 * which ShortcutSection::Load turns into a status.
 */
#include "platform/input/key_mouse_setup.h"

#include <cstring>

#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/files/file_kind.h"
#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "core/prefs/string_pref_table.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "platform/clib/directory_search.h"

namespace velka {

namespace {

// The path of a name in a folder of the folder table.
UniString PathIn(int folder_id, const char16_t* name) {
    // No separator is put between the two parts, so the folder's path has to end with one. An
    // unknown folder id leaves the bare name.
    UniString path;
    if (const Folder* folder = GetFolder(folder_id)) path.SetOrThrow(folder->GetPath());
    path.AppendTextOrThrow(name);
    return path;
}

bool Exists(const UniString& path) {
    DiskFile file;
    file.SetPath(path.Text());
    return file.Exists();
}

// Writes the do-not-edit header as the whole content of a new file. A file
// that cannot be made is read as empty.
void CreateUserKeyFile(const char16_t* path) {
    DiskFile file;
    file.SetPath(path);
    if (file.Open(kFileKindIni, kFileModeWrite, 0, 0) < 0) return;
    file.Write(kUserKeyFileHeader, static_cast<int>(std::strlen(kUserKeyFileHeader)));
    file.Flush();
    file.Close();
}

void AddMatches(std::vector<UniString>& list, int folder_id, const char16_t* pattern) {
    const Folder* folder = GetFolder(folder_id);
    // With an empty folder path the search would run on the bare pattern, outside the intended
    // folder.
    if (!folder || folder->GetPath().IsEmpty()) return;
    UniString search = PathIn(folder_id, pattern);
    clib::DirectorySearch files;
    if (!files.Start(search.Text())) return;
    do {
        if (files.Current().directory) continue;
        list.push_back(PathIn(folder_id, files.Current().name.c_str()));
    } while (files.Next());
}

}  // namespace

KeyMouseSetup::KeyMouseSetup() = default;
KeyMouseSetup::~KeyMouseSetup() = default;

void KeyMouseSetup::Init() {
    UniString path;
    // Without a preference store the path stays empty, and OpenSetupFile then picks the default
    // file for user_keys_ as well.
    if (GlobalPreferenceStore) ThrowIfFailed(GlobalPreferenceStore->GetStringPref(kPrefKeyboardConfiguration, path));
    user_keys_ = OpenSetupFile(path.Text(), kDefaultKeyboardFile);
    default_keys_ = OpenSetupFile(nullptr, kDefaultKeyboardFile);
    ListSetupFiles();
}

std::unique_ptr<SettingsFile> KeyMouseSetup::OpenSetupFile(const char16_t* path, const char16_t* default_name) {
    UniString file_path;
    if (path && *path) {
        file_path.SetTextOrThrow(path);
        // The header is written only when the file does not exist yet, so a user's existing
        // bindings are never overwritten.
        if (!Exists(file_path)) CreateUserKeyFile(path);
    } else {
        // The copy folder is the second choice; its path is used without a further check, since a
        // missing file simply reads as empty.
        file_path.SetOrThrow(PathIn(kFolderDefaultData, default_name));
        if (!Exists(file_path)) file_path.SetOrThrow(PathIn(kFolderDefaultDataCopy, default_name));
    }
    DiskFile file;
    file.SetPath(file_path.Text());
    auto settings = std::make_unique<SettingsFile>(0);
    settings->Init();
    settings->SetFile(&file);
    // A missing or unreadable file reads as empty: no shortcuts, no failure.
    (void)settings->LoadIfNeeded();
    return settings;
}

void KeyMouseSetup::ListSetupFiles() {
    // Clearing first keeps a second call from listing the files twice. The standard file is then
    // put at the front of each list, whether or not it exists, and the files found in the folders
    // follow it.
    mouse_files_.clear();
    key_files_.clear();
    UniString defaults;
    defaults.SetTextOrThrow(u"defaults\\");
    defaults.AppendTextOrThrow(kStandardMouseFile);
    mouse_files_.push_back(PathIn(kFolderDefaultDataCopy, defaults.Text()));
    defaults.SetTextOrThrow(u"defaults\\");
    defaults.AppendTextOrThrow(kStandardKeyboardFile);
    key_files_.push_back(PathIn(kFolderDefaultDataCopy, defaults.Text()));
    AddMatches(mouse_files_, kFolderMouse, u"*.ini");
    AddMatches(key_files_, kFolderKeyboard, u"*.ini");
}

SettingsSection* KeyMouseSetup::ReadSection(const char16_t* name, int kind, bool& from_default, bool force_default) {
    from_default = false;
    if (kind != kSetupKeyboard || !name) return nullptr;
    UniString section_name;
    section_name.SetTextOrThrow(name);
    // A user section replaces the default one as a whole; the two are not merged. Lines that exist
    // only in the default section are therefore lost once the user's file has a section of that
    // name.
    if (user_keys_ && !force_default && user_keys_->HasSection(name)) return user_keys_->ReadSection(section_name);
    if (!default_keys_) return nullptr;
    from_default = true;
    return default_keys_->ReadSection(section_name);
}

}  // namespace velka
