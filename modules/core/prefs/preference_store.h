#pragma once

#include <memory>

#include "core/files/disk_file.h"
#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/prefs/integer_pref_table.h"
#include "core/prefs/string_pref_table.h"
#include "core/settings/settings_file.h"
#include "core/text/uni_string.h"

namespace velka {

class SettingsSection;

// One entry of section "Trusted Protocols": protocol name, application and
// two flag bits.
struct TrustedProtocol {
    UniString protocol;
    UniString application;
    int flags = 0;
};

inline constexpr int kMaxTrustedProtocols = 32;

// The single preferences object: owns the settings file of "velka.ini",
// reads every preference into memory once and answers from memory. Changes
// made while the program runs are written to the settings file at once and
// reach the disk on CommitFile or at the latest when the store is deleted.
//
// Main thread only.
class PreferenceStore {
public:
    PreferenceStore();
    // Records a clean exit ("Run" of "State" = 0), then commits every pending
    // change through the settings file's destructor.
    virtual ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Binds the settings file: the file as named when it exists, else its
    // name in the default data folder (copied there from "velka.ini" of that
    // folder when that exists). Throws when memory runs out.
    void OpenFile(const DiskFile& file);
    // Reads every preference; failures are thrown.
    void ReadAll(const char16_t* program_folder_default, const char16_t* data_folder_default);
    // Writes the pending changes and unloads: 0 or the status the commit
    // threw.
    [[nodiscard]] int CommitFile();

    // Integer preferences: -4 for a row outside the table, nothing changed.
    [[nodiscard]] int GetIntegerPref(int pref, int& out) const;
    // Written into the settings file; the value is taken only when the file
    // accepted it. The file's status is the result.
    [[nodiscard]] int WriteIntegerPref(int pref, int value);
    // The value of a row by its constant identifier.
    int IntegerPrefValue(IntegerPref pref) const { return integer_prefs_[pref]; }

    // String preferences: the status of the copy, -4 outside the table.
    [[nodiscard]] int GetStringPref(int pref, UniString& out) const;
    // The text of a row (constant rows only; valid until the value changes).
    const char16_t* GetStringPrefText(int pref) const { return string_prefs_[pref].Text(); }
    [[nodiscard]] int GetImageFilePref(int index, UniString& out) const;
    [[nodiscard]] int GetStyleFilePref(int index, UniString& out) const;

    // Section "File Types": 1 with the next entry ("~" in the key given as
    // "="), 0 at the end; the first call loads the section.
    int NextFileType(UniString& key, UniString& value, bool first);
    // 1 when section "File Types Extension" holds a value for the key.
    int NextFileTypeExtension(const char16_t* key, UniString& value);

    // Folder and language preferences.
    [[nodiscard]] int SetOpenDirectory(const char16_t* path);
    [[nodiscard]] int SetSaveDirectory(const char16_t* path);
    // Records the language file the user chose ("Language File" of "User
    // Prefs"); none removes the key and marks the language file as the
    // default one. The settings file's status is the result.
    [[nodiscard]] int SetLanguageFile(const DiskFile* file);
    // Builds the help folder again after the language changed: 1 when a
    // language sub-folder was taken.
    int RebuildHelpDirectory();
    // The language file set by SetLanguageFile, or null.
    const DiskFile* GetLanguageFile() const { return language_file_.get(); }
    int IsLanguageFileDefault() const { return language_file_is_default_; }

    const UniString& GetSettingsPath() const { return settings_path_; }
    const UniString& GetHomePage() const { return home_page_; }
    const UniString& GetProgramFolder() const { return program_folder_; }
    const UniString& GetDataFolder() const { return data_folder_; }
    const UniString& GetHelpFolder() const { return help_folder_; }
    const UniString& GetLanguageFilesFolder() const { return language_files_folder_; }
    const Folder& GetDownloadFolder() const { return download_folder_; }
    const Folder& GetOpenFolder() const { return open_folder_; }
    const Folder& GetSaveFolder() const { return save_folder_; }
    const DiskFile& GetBrowserStyleFile(BrowserStylePref which) const { return browser_style_files_[which]; }
    int GetTrustedProtocolCount() const { return trusted_protocol_count_; }
    const TrustedProtocol& GetTrustedProtocol(int index) const { return trusted_protocols_[index]; }
    int GetUpgradeFlag() const { return upgrade_flag_; }
    SettingsFile* GetSettingsFile() { return settings_.get(); }

    // The folder preferences as the folder table reads them.
    FolderTablePreferences GetFolderTablePreferences() const;

private:
    void ReadStringPrefs();
    void ReadIntegerPrefs();
    // Folder preferences.
    void ReadProgramFolder(const char16_t* program_folder_default);
    void ReadDataFolder(const char16_t* data_folder_default);
    // The help folder from "Help Directory", else the online help.
    int ReadHelpFolderPref();
    // Makes the help folder the program folder's "help" when it is empty or
    // cannot be created.
    int ApplyLocalHelpFolder();
    int ApplyHelpLanguage();
    // Creates the language table from the configured language file.
    void ReadLanguageFile();
    // The language of the language table (empty without a table).
    void CurrentLanguageName(UniString& out) const;
    void ReadOpenAndSaveFolders();
    void ReadDownloadFolder();
    [[nodiscard]] int SetRememberedDirectory(const char* key, Folder& folder, const char16_t* path);
    // File-name preferences.
    void ReadHomePage();
    void ReadUpgradeFlag();
    void ReadBrowserStyleFiles();
    void ReadImageAndStyleFiles();
    void ReadTrustedProtocols();
    void SetupFolders();
    void DropFileTypes();

    UniString string_prefs_[kStringPrefCount];
    int integer_prefs_[kIntegerPrefCount];
    UniString settings_path_;
    UniString home_page_;
    UniString program_folder_;
    UniString data_folder_;
    UniString help_folder_;
    Folder open_folder_;
    Folder save_folder_;
    int upgrade_flag_ = 0;
    UniString language_files_folder_;
    std::unique_ptr<DiskFile> language_file_;
    int language_file_is_default_ = 0;
    UniString image_files_[kImageFilePrefCount];
    DiskFile browser_style_files_[kBrowserStylePrefCount];
    UniString style_files_[kStyleFilePrefCount];
    SettingsSection* file_types_ = nullptr;
    const SettingsEntry* file_type_position_ = nullptr;
    Folder download_folder_;
    int trusted_protocol_count_ = 0;
    TrustedProtocol trusted_protocols_[kMaxTrustedProtocols];
    std::unique_ptr<SettingsFile> settings_;
};

// Set by the settings stage of start-up; cleared by core shut-down after
// deleting the store.
inline PreferenceStore* GlobalPreferenceStore = nullptr;

}  // namespace velka
