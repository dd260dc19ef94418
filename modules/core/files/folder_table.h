#pragma once

#include "core/files/folder.h"

namespace velka {

// The named folders, indexed by FolderId (0 to 36). Ids that are not listed
// stay unset.
enum FolderId : int {
    kFolderDefaultData = 1,
    kFolderDefaultData2 = 2,
    kFolderDefaultData3 = 3,
    kFolderData = 4,
    kFolderPlugins = 5,
    kFolderCache = 6,
    kFolderDownload = 7,
    kFolderSave = 10,
    kFolderDefaultDataCopy = 14,
    kFolderButtons = 15,
    kFolderStyles = 17,
    kFolderImages = 18,
    kFolderHelp = 21,
    kFolderLanguageFiles = 23,
    kFolderOpen = 24,
    kFolderSave2 = 25,
    kFolderSkin = 26,
    kFolderData2 = 28,
    kFolderSessions = 29,
    kFolderDefaults = 30,
    kFolderVoice = 31,
    kFolderMenu = 32,
    kFolderMouse = 33,
    kFolderKeyboard = 34,
    kFolderToolbar = 35,
    kFolderImages2 = 36,
    kFolderCount = 37,
};

// The default data folder on the device.
inline constexpr char16_t kDefaultDataFolder[] = u"\\Storage Card\\Application Data\\Velka\\";

// The preference values the folder table is set up from, as the preference
// store holds them: texts, and folder objects for the download, save and
// open folders (a missing save or open folder throws -1).
struct FolderTablePreferences {
    const char16_t* data_folder = nullptr;            // "Velka Directory", "User Prefs"
    const char16_t* read_folder = nullptr;            // "Read Directory", "User Prefs"
    const char16_t* cache_folder = nullptr;           // the cache-folder preference
    const char16_t* help_folder = nullptr;            // "Help Directory", "User Prefs"
    const char16_t* language_files_folder = nullptr;  // "Language Files Directory", "User Prefs"
    const Folder* download_folder = nullptr;          // "Download Directory", "User Prefs"
    const Folder* save_folder = nullptr;              // "Save Dir", "Saved Settings"
    const Folder* open_folder = nullptr;              // "Open Dir", "Saved Settings"
};

// Allocates all 37 folders unset, then sets folder 1 to the default data
// folder and copies it into folders 2, 3 and 4. Throws -2 when out of memory.
void CreateFolderTable();
// Fills the rest of the table from the preferences (again whenever they
// were read); throws on failure.
void SetupFolderTable(const FolderTablePreferences& preferences);
void DestroyFolderTable();
// The folder of an id (no range check: ids are constants of the callers).
Folder* GetFolder(int folder_id);

}  // namespace velka
