/*
 * Loads the preferences from the settings file into memory and answers from there. OpenFile binds
 * the file, ReadAll then runs the readers in a fixed order, and the getters use the members those
 * readers filled. Writes go to the settings object first and reach memory only when it accepts
 * them. While a store lives, it also answers the memory manager's cache questions through a hook
 * that is a plain function and so finds the store in GlobalHookedStore.
 */
#include "core/prefs/preference_store.h"

#include "core/files/folder_table.h"
#include "core/memory/memory_hooks.h"
#include "core/prefs/preference_hooks.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "core/utilities/copy_disk_file.h"

namespace velka {

namespace {

// The store whose values the memory manager's cache decisions read.
PreferenceStore* GlobalHookedStore = nullptr;

// Relies on GlobalHookedStore being set: the constructor stores the pointer before it installs
// this function, and the destructor removes the function before it clears the pointer.
int ReadHookedCachePreference(CachePreference which) {
    switch (which) {
        case CachePreference::kAutomaticRamCache:
            return GlobalHookedStore->IntegerPrefValue(kPrefAutomaticRAMCache);
        case CachePreference::kCacheDocs: return GlobalHookedStore->IntegerPrefValue(kPrefCacheCacheDocs);
        case CachePreference::kCacheFigs: return GlobalHookedStore->IntegerPrefValue(kPrefCacheCacheFigs);
    }
    // Reached only for a value that is none of the three enumerators.
    return 0;
}

}  // namespace

PreferenceStore::PreferenceStore() {
    // The table's defaults are copied in so that IntegerPrefValue has an answer before ReadAll has
    // run.
    for (int pref = 0; pref < kIntegerPrefCount; ++pref) integer_prefs_[pref] = kIntegerPrefTable[pref].default_value;
    for (FontDescription& font : font_prefs_.style_fonts) font = kDefaultFontDescription;
    GlobalHookedStore = this;
    GetMemoryHooks().cache_preference = ReadHookedCachePreference;
}

PreferenceStore::~PreferenceStore() {
    // A store created later has taken over the pointer and the hook; in that case both are left
    // alone.
    if (GlobalHookedStore == this) {
        GetMemoryHooks().cache_preference = nullptr;
        GlobalHookedStore = nullptr;
    }
    // Settings calls throw their status as an int, and an exception leaving a destructor would end
    // the program. A failed write of the "Run" mark is therefore dropped.
    try {
        if (settings_) (void)WriteIntegerPref(kPrefStateRun, 0);
    } catch (int) {
    }
    DropFileTypes();
    // The settings file's destructor commits what is pending.
    settings_.reset();
}

// Example: for a missing "D:\x\my.ini" the path becomes "my.ini" in the default data folder. If
// that is missing too, the shipped "velka.ini" is copied to that name. The copy's result is
// ignored, because ReadAll copes with a file that does not exist.
void PreferenceStore::OpenFile(const DiskFile& file) {
    DiskFile chosen;
    chosen.SetPath(file.GetPath());
    char16_t name[260] = {};
    chosen.GetFileName(name);
    if (!chosen.Exists()) {
        chosen.SetNameInFolderId(kFolderDefaultData, name);
        if (!chosen.Exists()) {
            DiskFile shipped;
            shipped.SetNameInFolderId(kFolderDefaultData, u"velka.ini");
            if (shipped.Exists()) (void)CopyDiskFile(&chosen, &shipped, true, nullptr);
        }
    }
    settings_path_.SetTextOrThrow(chosen.GetPath());
    auto settings = std::make_unique<SettingsFile>(0);
    settings->Init();
    settings->SetFile(&chosen);
    // The new object replaces the old one only after Init and SetFile have returned, so a throw
    // from either leaves settings_ as it was.
    settings_ = std::move(settings);
}

// The order of the readers matters, since some use what earlier ones stored or set up. OpenFile
// must have run first, otherwise kStatusWrongState is thrown. The file is loaded once at the start
// and unloaded once all readers are done.
void PreferenceStore::ReadAll(const char16_t* program_folder_default, const char16_t* data_folder_default) {
    if (!settings_) ThrowStatus(kStatusWrongState);
    // A missing or unreadable file is no error: every reader has its default.
    (void)settings_->LoadIfNeeded();
    ReadStringPrefs();
    ReadIntegerPrefs();
    ReadUserAgent();
    ReadHistoryLimits();
    ReadProgramFolder(program_folder_default);
    ReadDataFolder(data_folder_default);
    // Needs data_folder_, which ReadDataFolder has just filled, because the cache path is built
    // from it.
    ThrowIfFailed(SetupCacheFolder());
    ReadHistoryFiles();
    ReadLanguageFile();
    language_files_folder_.SetTextOrThrow(u"");
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Language Files Directory", language_files_folder_, u""));
    // Help pages that cannot be found leave help unavailable; start-up goes on.
    static_cast<void>(ApplyLocalHelpFolder());
    // Hands over the folders known so far, before later readers such as ReadImageAndStyleFiles
    // look up default files by folder id. The call at the end repeats this with the open, save and
    // download folders read in between.
    SetupFolders();
    ReadHomePage();
    static_cast<void>(ReadHelpFolderPref());
    ReadLinkExpiry();
    ReadOpenAndSaveFolders();
    ReadFallbackEncoding();
    ReadAcceptHeaders();
    ReadIntFields(*settings_, kInterfaceSwitchTable, interface_prefs_);
    ReadUpgradeFlag();
    ReadStyleFonts();
    ReadColors();
    ReadScales();
    ReadLinkDialogPosition();
    ReadForcedEncoding();
    ReadNewWindowSize();
    document_mode_ = settings_->ReadIntA("User Prefs", "Document Mode", 1);
    ReadBrowserStyleFiles();
    ReadGenericFamilies();
    ReadDisplayModes();
    ReadImageAndStyleFiles();
    ReadPreferredFonts();
    ReadProxies();
    ReadRenderingModes();
    ReadMail();
    ReadDiskCacheSize();
    ReadCacheRules();
    ReadIntFields(*settings_, kNetworkSwitchTable, network_prefs_);
    ReadConnectionLimits();
    ReadTrustedProtocols();
    ReadDownloadFolder();
    ReadSecurityProtocols();
    Read100ContinueSection();
    ReadTitleAndUserAgentOverride();
    // Must come after ReadColors, which supplies the colour passed on here.
    if (auto set_background = GetPreferenceHooks().set_background_color) set_background(GetBackgroundColor());
    SetupFolders();
    settings_->Unload();
}

// Turns a status thrown by the commit into a return value, so callers have a single way to see a
// failure.
int PreferenceStore::CommitFile() {
    if (!settings_) return kStatusWrongState;
    try {
        return settings_->Commit(0, true);
    } catch (int status) {
        return status;
    }
}

void PreferenceStore::ReadIntegerPrefs() {
    for (int pref = 0; pref < kIntegerPrefCount; ++pref) {
        const IntegerPrefRow& row = kIntegerPrefTable[pref];
        integer_prefs_[pref] = settings_->ReadIntA(row.section, row.key, row.default_value);
    }
}

void PreferenceStore::ReadStringPrefs() {
    for (int pref = 0; pref < kStringPrefCount; ++pref) {
        const StringPrefRow& row = kStringPrefTable[pref];
        ThrowIfFailed(settings_->ReadStringA(row.section, row.key, string_prefs_[pref], row.default_text));
    }
}

int PreferenceStore::GetIntegerPref(int pref, int& out) const {
    if (pref < 0 || pref >= kIntegerPrefCount) return kStatusOutOfRange;
    out = integer_prefs_[pref];
    return kStatusOk;
}

// The file is written before memory is changed: on a negative status the old value stays in
// integer_prefs_, and the two do not drift apart.
int PreferenceStore::WriteIntegerPref(int pref, int value) {
    if (pref < 0 || pref >= kIntegerPrefCount) return kStatusOutOfRange;
    if (!settings_) return kStatusWrongState;
    const IntegerPrefRow& row = kIntegerPrefTable[pref];
    int status = settings_->WriteIntA(row.section, row.key, value);
    if (status >= 0) integer_prefs_[pref] = value;
    return status;
}

int PreferenceStore::GetStringPref(int pref, UniString& out) const {
    if (pref < 0 || pref >= kStringPrefCount) return kStatusOutOfRange;
    return out.Set(string_prefs_[pref]);
}

// The download, save and open folders are passed by address, so the result must not be used after
// the store is gone.
FolderTablePreferences PreferenceStore::GetFolderTablePreferences() const {
    FolderTablePreferences preferences;
    preferences.data_folder = data_folder_.Text();
    preferences.read_folder = program_folder_.Text();
    preferences.cache_folder = cache_prefs_.folder.Text();
    preferences.help_folder = help_folder_.Text();
    preferences.language_files_folder = language_files_folder_.Text();
    preferences.download_folder = &download_folder_;
    preferences.save_folder = &save_folder_;
    preferences.open_folder = &open_folder_;
    return preferences;
}

void PreferenceStore::SetupFolders() {
    SetupFolderTable(GetFolderTablePreferences());
}

int IntegerPrefOrDefault(IntegerPref pref) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(pref)
                                 : kIntegerPrefTable[pref].default_value;
}

}  // namespace velka
