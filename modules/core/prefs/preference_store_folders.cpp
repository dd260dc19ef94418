// The folder preferences: program, data, help, download, open and save
// folders.

#include "core/prefs/help_language.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/utilities/directory_path.h"

namespace velka {

// Works out the folders the program uses from the settings, with fallbacks, and remembers the
// folders of the last open and save. data_folder_ is the shared fallback for the program,
// download, open and save folders, so ReadDataFolder has to run before the methods that lean on
// it. The help folder is settled in two steps, the preference first and then a local folder, and
// both can end in ApplyHelpLanguage, which depends on the global language table.
void PreferenceStore::ReadProgramFolder(const char16_t* program_folder_default) {
    const char16_t* fallback = program_folder_default && *program_folder_default ? program_folder_default
                                                                                 : data_folder_.Text();
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Read Directory", program_folder_, fallback ? fallback : u""));
}

void PreferenceStore::ReadDataFolder(const char16_t* data_folder_default) {
    UniString value;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Velka Directory", value, kDefaultDataFolder));
    // A candidate counts once its path exists or can be created: first the setting, then the
    // caller's default. The built-in default is taken without that test, so data_folder_ gets a
    // value in each case.
    if (!value.IsEmpty() && CreateDirectoryPath(value.Text()) == kStatusOk)
        data_folder_.SetOrThrow(value);
    else if (data_folder_default && *data_folder_default && CreateDirectoryPath(data_folder_default) == kStatusOk)
        data_folder_.SetTextOrThrow(data_folder_default);
    else
        data_folder_.SetTextOrThrow(kDefaultDataFolder);
    SetupFolders();
}

void PreferenceStore::ReadDownloadFolder() {
    Folder data;
    data.SetPath(data_folder_.Text());
    download_folder_.ReadFromPrefs(*settings_, u"User Prefs", u"Download Directory", &data);
    if (!download_folder_.IsSet()) download_folder_.Assign(data);
}

void PreferenceStore::ReadOpenAndSaveFolders() {
    struct {
        const char* key;
        Folder& folder;
    } rows[] = {{"Open Dir", open_folder_}, {"Save Dir", save_folder_}};
    for (auto& row : rows) {
        UniString value;
        ThrowIfFailed(settings_->ReadStringA("Saved Settings", row.key, value, u""));
        row.folder.SetPath(value.IsEmpty() ? data_folder_.Text() : value.Text());
    }
}

int PreferenceStore::SetOpenDirectory(const char16_t* path) {
    return SetRememberedDirectory("Open Dir", open_folder_, path);
}

int PreferenceStore::SetSaveDirectory(const char16_t* path) {
    return SetRememberedDirectory("Save Dir", save_folder_, path);
}

// Cuts the path at its last backslash and keeps what precedes it: "C:\Docs\a.txt" has it at index
// 7 and gives "C:\Docs". A path without a backslash beyond its first two characters names no
// usable folder and returns 0 with nothing changed.
int PreferenceStore::SetRememberedDirectory(const char* key, Folder& folder, const char16_t* path) {
    if (!path || !*path) return 0;
    int last = -1;
    for (int i = 0; path[i]; ++i)
        if (path[i] == u'\\') last = i;
    if (last <= 1) return 0;
    UniString directory;
    directory.SetTextNOrThrow(path, last);
    int status = settings_->WriteStringA("Saved Settings", key, directory.Text());
    // The folder in memory follows the setting only after a successful write, so the two stay in
    // step.
    if (status >= 0) folder.SetPath(directory.Text());
    return status;
}

int PreferenceStore::ApplyLocalHelpFolder() {
    // A help folder that cannot be created is dropped here, which lets the next step put the local
    // one in its place.
    if (!help_folder_.IsEmpty() && CreateDirectoryPath(help_folder_.Text()) != kStatusOk) help_folder_.Empty();
    if (help_folder_.IsEmpty()) {
        help_folder_.SetOrThrow(program_folder_);
        int length = help_folder_.Length();
        // Avoids a doubled separator: "C:\Velka" and "C:\Velka\" both end as "C:\Velka\help".
        if (length > 0 && help_folder_.CharAt(length - 1) != u'\\') help_folder_.AppendTextOrThrow(u"\\");
        help_folder_.AppendTextOrThrow(u"help");
    }
    return ApplyHelpLanguage();
}

int PreferenceStore::ReadHelpFolderPref() {
    UniString value;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Help Directory", value, u""));
    if (value.IsEmpty()) {
        help_folder_.SetTextOrThrow(kProductOnlineHelp);
        return 0;
    }
    help_folder_.SetOrThrow(value);
    return ApplyHelpLanguage();
}

int PreferenceStore::RebuildHelpDirectory() {
    help_folder_.Empty();
    int taken = ReadHelpFolderPref();
    // ApplyLocalHelpFolder tests the folder that the preference step has just stored, so the order
    // matters. The bitwise or keeps a nonzero result of either step.
    return ApplyLocalHelpFolder() | taken;
}

}  // namespace velka

namespace velka {

int PreferenceStore::ApplyHelpLanguage() {
    UniString language;
    CurrentLanguageName(language);
    return ChooseHelpLanguageFolder(help_folder_, language.Text());
}

}  // namespace velka
