/*
 * Owns a process-wide table of Folder objects indexed by folder id. CreateFolderTable fills every
 * slot and gives the default data entries their path; SetupFolderTable then derives further
 * entries from the preferences, so it needs the table created first. Entries hold their own paths,
 * so changing one later does not move those derived from it.
 */
#include "core/files/folder_table.h"

#include <initializer_list>
#include <new>

#include "core/status.h"

namespace velka {

namespace {

Folder* GlobalFolderTable[kFolderCount] = {};

void SetFromText(int folder_id, const char16_t* path) {
    GlobalFolderTable[folder_id]->SetPath(path);
}

// The program folder with a sub-folder, when the program folder is set.
void SetSubfolder(int folder_id, const Folder& base, const char16_t* name) {
    // An unset base is copied as unset and AppendSubfolder then does nothing, so the entry ends
    // unset rather than holding a bare name.
    Folder& folder = *GlobalFolderTable[folder_id];
    folder.Assign(base);
    folder.AppendSubfolder(name);
}

bool HasText(const char16_t* text) {
    return text && *text;
}

}  // namespace

void CreateFolderTable() {
    DestroyFolderTable();
    for (Folder*& folder : GlobalFolderTable) {
        folder = new (std::nothrow) Folder();
        if (!folder) {
            // Slots not reached yet are null, so the cleanup can run over the whole table.
            DestroyFolderTable();
            ThrowStatus(kStatusOutOfMemory);
        }
    }
    SetFromText(kFolderDefaultData, kDefaultDataFolder);
    for (int id : {kFolderDefaultData2, kFolderDefaultData3, kFolderData})
        GlobalFolderTable[id]->Assign(*GlobalFolderTable[kFolderDefaultData]);
}

void SetupFolderTable(const FolderTablePreferences& preferences) {
    if (!preferences.save_folder || !preferences.open_folder) ThrowStatus(kStatusFailed);
    const Folder& default_data = *GlobalFolderTable[kFolderDefaultData];

    Folder& data = *GlobalFolderTable[kFolderData];
    // This comes before the program folder, which falls back to data; without a preference, data
    // keeps the path it already has.
    if (HasText(preferences.data_folder)) SetFromText(kFolderData, preferences.data_folder);
    Folder program;
    if (HasText(preferences.read_folder)) program.SetPath(preferences.read_folder);
    else program.Assign(data);

    GlobalFolderTable[kFolderDefaultDataCopy]->Assign(default_data);
    SetSubfolder(kFolderPlugins, program, u"plugins");
    if (HasText(preferences.cache_folder)) SetFromText(kFolderCache, preferences.cache_folder);
    else SetSubfolder(kFolderCache, *GlobalFolderTable[kFolderDefaultDataCopy], u"cache4");
    // Without a set preference the entry is left alone, which means unset in a freshly created
    // table.
    if (preferences.download_folder && preferences.download_folder->IsSet())
        GlobalFolderTable[kFolderDownload]->Assign(*preferences.download_folder);
    for (int id : {kFolderSave, kFolderSave2})
        if (preferences.save_folder->IsSet()) GlobalFolderTable[id]->Assign(*preferences.save_folder);
    SetSubfolder(kFolderButtons, program, u"buttons");
    SetSubfolder(kFolderStyles, program, u"styles");
    SetSubfolder(kFolderImages, program, u"images");
    if (HasText(preferences.help_folder)) SetFromText(kFolderHelp, preferences.help_folder);
    if (HasText(preferences.language_files_folder)) SetFromText(kFolderLanguageFiles, preferences.language_files_folder);
    else GlobalFolderTable[kFolderLanguageFiles]->Assign(data);
    if (preferences.open_folder->IsSet()) GlobalFolderTable[kFolderOpen]->Assign(*preferences.open_folder);
    SetSubfolder(kFolderSkin, program, u"skin");
    GlobalFolderTable[kFolderData2]->Assign(data);
    SetSubfolder(kFolderSessions, data, u"sessions");
    SetSubfolder(kFolderDefaults, default_data, u"defaults");
    SetSubfolder(kFolderVoice, program, u"voice");
    SetSubfolder(kFolderMenu, program, u"menu");
    SetSubfolder(kFolderMouse, program, u"mouse");
    SetSubfolder(kFolderKeyboard, program, u"keyboard");
    SetSubfolder(kFolderToolbar, program, u"toolbar");
    SetSubfolder(kFolderImages2, program, u"images");
}

void DestroyFolderTable() {
    for (Folder*& folder : GlobalFolderTable) {
        delete folder;
        folder = nullptr;
    }
}

Folder* GetFolder(int folder_id) {
    // The table keeps ownership; the pointer is dead after the next CreateFolderTable or
    // DestroyFolderTable.
    return GlobalFolderTable[folder_id];
}

}  // namespace velka
