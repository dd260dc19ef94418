#pragma once

#include <cstdint>
#include <memory>

#include "core/files/disk_file.h"
#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "core/prefs/cache_prefs.h"
#include "core/prefs/display_mode_tables.h"
#include "core/prefs/font_prefs.h"
#include "core/prefs/history_prefs.h"
#include "core/prefs/integer_pref_table.h"
#include "core/prefs/interface_prefs.h"
#include "core/prefs/network_prefs.h"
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
    [[nodiscard]] int NextFileTypeExtension(const char16_t* key, UniString& value);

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
    bool IsLanguageFileDefault() const { return language_file_is_default_; }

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

    // Fonts and colours. The font of a style id is assigned to the output
    // (an unknown id leaves it alone); a style colour is 0 for an unknown id.
    void GetStyleFont(int style_id, FontDescription& out) const;
    std::uint32_t GetStyleColor(int style_id) const;
    std::uint32_t GetLinkColor() const { return font_prefs_.colors[kColorLink]; }
    std::uint32_t GetVisitedLinkColor() const { return font_prefs_.colors[kColorVisitedLink]; }
    std::uint32_t GetBackgroundColor() const { return font_prefs_.colors[kColorBackground]; }
    const FontPrefs& GetFontPrefs() const { return font_prefs_; }

    // Display modes: mode 1 is the author mode, any other the user mode.
    int GetAuthorCssEnabled(int mode) const { return DisplayModeValue(mode, kDisplayAuthorCss); }
    int GetAuthorFontsAndColorsEnabled(int mode) const { return DisplayModeValue(mode, kDisplayAuthorFontsAndColors); }
    int GetUserCssEnabled(int mode) const { return DisplayModeValue(mode, kDisplayUserCss); }
    int GetUserFontsAndColorsEnabled(int mode) const { return DisplayModeValue(mode, kDisplayUserFontsAndColors); }
    int GetHandheldEnabled(int mode) const { return DisplayModeValue(mode, kDisplayHandheld); }
    int GetUserLinkSettings(int mode) const { return DisplayModeValue(mode, kDisplayUserLinkSettings); }
    // Rendering modes 0 to 3 ("RM1" to "RM4") by key order 0 to 38; callers
    // pass constants.
    int GetRenderingModePref(int mode, int key) const { return rendering_modes_[mode][key]; }
    // Layout modes 2, 3 and 4 read "RM2" to "RM4", every other one "RM1".
    int GetLayoutModePref(int layout_mode, int key) const;
    // A value kept within the range of its key.
    static int ClampRenderingModeValue(int key, int value);
    int GetDocumentMode() const { return document_mode_; }

    // Network. A proxy text while its use switch is on, else null.
    const char16_t* GetHttpProxy() const;
    const char16_t* GetHttpsProxy() const;
    // 1 when a request to the host goes through the proxy, 0 when it goes
    // direct.
    bool IsProxyUsedFor(const char16_t* host, int port) const;
    // A server text or list entry without white space, scheme and "/".
    static void NormaliseProxyText(const char16_t* text, UniString& out);
    int GetMaxConnectionsServer() const { return network_prefs_.max_connections_server; }
    int GetMaxConnectionsTotal() const { return network_prefs_.max_connections_total; }
    // Writes the switch of a SecurityProtocol; the switch takes the value
    // when the file accepted it. -4 for another kind.
    [[nodiscard]] int WriteSecurityProtocolPref(int kind, int value);
    // The servers that mishandle "100 Continue", kept in the file and in a
    // copy of its section.
    bool IsNonCompliant100ContinueServer(const char16_t* host) const;
    [[nodiscard]] int SetNonCompliant100ContinueServer(const char16_t* host, bool listed);
    const NetworkPrefs& GetNetworkPrefs() const { return network_prefs_; }

    // Caches. Builds the disk-cache folder text below the data folder and
    // hands it to the URL manager when there is one: 0 or its answer.
    [[nodiscard]] int SetupCacheFolder();
    const CachePrefs& GetCachePrefs() const { return cache_prefs_; }

    // History, visited links and encodings.
    int GetMaxDirectHistoryLines() const { return history_prefs_.max_direct_lines; }
    // 0 for a negative limit.
    int GetMaxWindowHistoryLines() const;
    int GetMaxGlobalHistoryLines() const { return history_prefs_.max_global_lines; }
    int GetLinkExpirySeconds() const;
    const char* GetFallbackEncoding() const { return history_prefs_.fallback_encoding.Text(); }
    // Null when no encoding is forced.
    const char* GetForcedEncoding() const { return history_prefs_.forced_encoding.Text(); }
    const HistoryPrefs& GetHistoryPrefs() const { return history_prefs_; }

    // The user's image mode (kImageModeNone, kImageModeShowLoaded or
    // kImageModeLoadAll): every window switches at once and the two figure
    // switches are written back.
    void SetImageMode(int mode);
    const InterfacePrefs& GetInterfacePrefs() const { return interface_prefs_; }

private:
    void ReadStringPrefs();
    void ReadIntegerPrefs();
    // Folder preferences.
    void ReadProgramFolder(const char16_t* program_folder_default);
    void ReadDataFolder(const char16_t* data_folder_default);
    // The help folder from "Help Directory", else the online help.
    [[nodiscard]] int ReadHelpFolderPref();
    // Makes the help folder the program folder's "help" when it is empty or
    // cannot be created.
    [[nodiscard]] int ApplyLocalHelpFolder();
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
    // Fonts and colours.
    void ReadStyleFonts();
    void ReadStyleFont(const StyleFontRow& row, int pixels_per_inch, FontDescription& description);
    void ReadColor(const char16_t* section, std::uint32_t default_color, std::uint32_t& out);
    void ReadColors();
    void ReadScales();
    void ReadGenericFamilies();
    void ReadPreferredFonts();
    void ReadPreferredFontSection(const char16_t* name, int family_flag);
    // Display and rendering modes.
    int DisplayModeValue(int mode, DisplayModePref pref) const;
    void ReadDisplayModes();
    void ReadRenderingModes();
    // Network.
    void ReadUserAgent();
    void ReadProxies();
    void ReadProxyServer(const char* key, UniString& out);
    void ReadConnectionLimits();
    void ReadAcceptHeaders();
    void ReadAcceptHeader(const char* key, ByteString& out);
    void BuildAcceptCharset();
    void ReadSecurityProtocols();
    void Read100ContinueSection();
    // Caches.
    void ReadDiskCacheSize();
    void ReadCacheRules();
    // History and encodings.
    void ReadHistoryLimits();
    void ReadHistoryFiles();
    void ReadLinkExpiry();
    void ReadForcedEncoding();
    void ReadFallbackEncoding();
    // Interface.
    void ReadNewWindowSize();
    void ReadLinkDialogPosition();
    void ReadMail();
    void ReadTitleAndUserAgentOverride();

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
    FontPrefs font_prefs_;
    int display_modes_[kDisplayModeCount][kDisplayModePrefCount] = {};
    int rendering_modes_[kRenderingModeCount][kRenderingModeKeyCount] = {};
    int document_mode_ = 1;
    NetworkPrefs network_prefs_;
    // A copy of section "Non-Compliant Server 100 Continue" (an empty one
    // when the file has none); null before the reading.
    std::unique_ptr<SettingsSection> continue_100_servers_;
    CachePrefs cache_prefs_;
    HistoryPrefs history_prefs_;
    InterfacePrefs interface_prefs_;
    std::unique_ptr<SettingsFile> settings_;
};

// Set by the settings stage of start-up; cleared by core shut-down after
// deleting the store.
inline PreferenceStore* GlobalPreferenceStore = nullptr;

// The value of an integer preference, or its default while no preference
// store exists.
[[nodiscard]] int IntegerPrefOrDefault(IntegerPref pref);

}  // namespace velka
