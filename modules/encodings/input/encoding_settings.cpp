#include "encodings/input/encoding_settings.h"

#include "core/prefs/preference_store.h"

namespace velka {

namespace {

const char* StoreForcedEncoding() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetForcedEncoding() : nullptr;
}

const char* StoreFallbackEncoding() {
    return GlobalPreferenceStore ? GlobalPreferenceStore->GetFallbackEncoding() : nullptr;
}

constexpr EncodingSettingsSource kDefaultSource{StoreForcedEncoding, StoreFallbackEncoding, nullptr};
EncodingSettingsSource g_source = kDefaultSource;

}  // namespace

void SetEncodingSettingsSource(const EncodingSettingsSource* source) {
    g_source = source ? *source : kDefaultSource;
}

const char* ForcedEncodingPreference() {
    return g_source.force_encoding ? g_source.force_encoding() : nullptr;
}

const char* FallbackEncodingPreference() {
    const char* name = g_source.fallback_encoding ? g_source.fallback_encoding() : nullptr;
    return name && *name ? name : "iso-8859-1";
}

const char* SystemCharset() {
    if (!g_source.system_charset) return nullptr;
    try {
        return g_source.system_charset();
    } catch (int) {
        return nullptr;
    }
}

}  // namespace velka
