#pragma once

#include <cstdint>

namespace velka {

class LanguageTable;
class SettingsFile;

// How the preference store reaches the subsystems above the core while it
// reads: the language table maker, the charset names, the user-agent settings, the URL manager, the
// background colour record, the screen and system font, the style table with
// its font manager, and the window manager. Each subsystem fills its entries
// when the object behind them is created and clears them when it is deleted.
// An empty entry stands for an object that does not exist: the step that
// needs it is skipped, or the fallback written beside the entry holds.
struct PreferenceHooks {
    // Platform: makes the table of an opened language file, taking
    // ownership of the file; failures are thrown. Without it no language
    // file is read.
    void (*make_language_table)(LanguageTable*& out, SettingsFile* file) = nullptr;

    // Character encodings: the canonical name of a charset name or alias (a
    // constant text), the caller's own pointer for a name the alias table
    // does not know. Without it every name counts as unknown.
    const char* (*canonical_charset_name)(const char* name) = nullptr;

    // Network protocols: creates the global user-agent settings with the
    // identity and version code and fills their compatible version text;
    // the status of that (a negative one ends the reading).
    int (*configure_user_agent)(int identity, int version_code) = nullptr;

    // URL manager, only while it exists: UrlManager::CloseIdleConnections,
    // and UrlManager::SetCacheFolder (path, flag) with its answer 0 to 4.
    void (*close_idle_connections)() = nullptr;
    int (*set_cache_folder)(const char16_t* path, int flag) = nullptr;

    // Rendering: ColorTriple::SetColor of the global background record.
    void (*set_background_color)(std::uint32_t color) = nullptr;

    // Screen: logical pixels per inch of the screen with the system font
    // selected. Without it 96.
    int (*screen_pixels_per_inch)() = nullptr;
    // System information: the face of the system font of a kind
    // (SystemInfo::GetSystemFont), null for none. Without it, or for none,
    // the system font record's own face "System".
    const char16_t* (*system_font_face)(int kind) = nullptr;

    // Style table: the face its font manager names for a generic family
    // 0 to 4 (null for none); StyleTable::SetGenericFamily (CSS family name,
    // face); StyleTable::ChooseFontForBlock (subset, family flag, face,
    // variant) with its status; StyleTable::FindFontNumber (face), -1 for a
    // face no platform font has. Without the last one every face is unknown.
    const char16_t* (*generic_family_face)(int family) = nullptr;
    void (*set_generic_family)(const char16_t* family, const char16_t* face) = nullptr;
    int (*choose_font_for_block)(int subset, int family_flag, const char16_t* face, int variant) = nullptr;
    int (*find_font_number)(const char16_t* face) = nullptr;

    // Window manager: WindowManager::SetImageModeAll (mode).
    void (*set_image_mode_all)(int mode) = nullptr;
};

PreferenceHooks& GetPreferenceHooks();

}  // namespace velka
