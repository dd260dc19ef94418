/*
 * Answers questions about encoding settings through a replaceable set of reader functions in
 * GlobalSource, which starts out with the preference store's readers.
 */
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
EncodingSettingsSource GlobalSource = kDefaultSource;

}  // namespace

void SetEncodingSettingsSource(const EncodingSettingsSource* source) {
    // The struct is copied, so the caller's own may go away, but the functions it points to must
    // stay callable.
    GlobalSource = source ? *source : kDefaultSource;
}

const char* ForcedEncodingPreference() {
    return GlobalSource.force_encoding ? GlobalSource.force_encoding() : nullptr;
}

const char* FallbackEncodingPreference() {
    const char* name = GlobalSource.fallback_encoding ? GlobalSource.fallback_encoding() : nullptr;
    // An empty preference counts as none.
    return name && *name ? name : "iso-8859-1";
}

const char* SystemCharset() {
    if (!GlobalSource.system_charset) return nullptr;
    // Only a thrown int becomes null; exceptions of other types pass on to the caller.
    try {
        return GlobalSource.system_charset();
    } catch (int) {
        return nullptr;
    }
}

}  // namespace velka
