#include "platform/startup/language_file.h"

#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_file.h"
#include "core/text/uni_string.h"
#include "platform/startup/shipped_files.h"

namespace velka {

namespace {

bool FileExistsAt(const char16_t* path) {
    DiskFile file;
    file.SetPath(path);
    return file.Exists();
}

// The language file now in use, or null: the one recorded in the
// preferences; before any was recorded (a first start) the one the language
// table was loaded from, unless the preferences were set back to the default
// file.
const AbstractFile* LanguageFileInUse() {
    if (!GlobalPreferenceStore) return nullptr;
    if (const DiskFile* recorded = GlobalPreferenceStore->GetLanguageFile()) return recorded;
    if (GlobalPreferenceStore->IsLanguageFileDefault() || !GlobalLanguageTable) return nullptr;
    return GlobalLanguageTable->GetFile();
}

}  // namespace

int LoadLanguageFile(Application*, const char16_t* path) {
    if (!path || !FileExistsAt(path)) return -1;
    const AbstractFile* current = LanguageFileInUse();
    if (!current) return -1;
    const char16_t* current_path = current->GetPath();
    if (!current_path || !*current_path) return -1;
    UniString wanted;
    wanted.SetTextOrThrow(path);
    if (wanted.CompareTextNoCase(current_path) == 0) return 0;

    DiskFile file;
    file.SetPath(path);
    if (!file.Exists() || !GlobalLanguageTable) return -1;
    if (GlobalPreferenceStore->SetLanguageFile(&file) < 0) return -1;
    auto reader = std::make_unique<SettingsFile>(1);
    reader->Init();
    reader->SetFile(&file);
    GlobalLanguageTable->LoadFile(reader.release());
    GlobalPreferenceStore->RebuildHelpDirectory();
    return 0;
}

bool InstallDefaultLanguageFile() {
    return InstallShippedFile(std::u16string(kDefaultDataFolder) + kDefaultLanguageFileName, "english.lng");
}

}  // namespace velka
