/*
 * Supplies the encodings with charset readers that look up the global preference store and system
 * info on each call and answer null while those are gone. Installing first settles whether the
 * user chose a fallback charset, and the fallback reader follows that answer until the next
 * install.
 */
#include "platform/startup/platform_encoding_settings.h"

#include "core/prefs/preference_store.h"
#include "encodings/input/encoding_settings.h"
#include "platform/system/system_info.h"

namespace velka {

namespace {

const char* StoreForcedEncoding() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetForcedEncoding() : nullptr;
}

const char* SystemInfoCharset() {
    return GlobalSystemInfo ? GlobalSystemInfo->GetSystemCharset() : nullptr;
}

// Whether the user's settings name a fallback charset; looked at once,
// when the readers are installed.
bool GlobalFallbackPreferenceSet = false;

const char* FallbackOrSystemCharset() {
    if (GlobalFallbackPreferenceSet && GlobalPreferenceStore) return GlobalPreferenceStore->GetFallbackEncoding();
    if (const char* system = SystemCharset()) return system;
    // Last resort when there is no system charset: the store's value, though the user set none.
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetFallbackEncoding() : nullptr;
}

constexpr EncodingSettingsSource kPlatformSource{StoreForcedEncoding, FallbackOrSystemCharset, SystemInfoCharset};

}  // namespace

void InstallPlatformEncodingSettings() {
    GlobalFallbackPreferenceSet = false;
    if (SettingsFile* settings = GlobalPreferenceStore ? GlobalPreferenceStore->GetSettingsFile() : nullptr) {
        const char16_t* value = nullptr;
        settings->ReadStringPtr(value, u"User Prefs", u"Fallback HTML encoding", nullptr);
        // Judged before Unload, since the text may belong to the loaded file; an empty value
        // counts as unset.
        GlobalFallbackPreferenceSet = value && *value;
        settings->Unload();
    }
    SetEncodingSettingsSource(&kPlatformSource);
}

void RemovePlatformEncodingSettings() {
    SetEncodingSettingsSource(nullptr);
}

}  // namespace velka
