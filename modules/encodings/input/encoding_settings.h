#pragma once

namespace velka {

// Where the encodings read the "Force Encoding" and "Fallback HTML encoding"
// preferences and the system's charset. By default the two preferences come
// from the global preference store, and there is no system charset until the
// platform installs its reader. Each reader may be null.
struct EncodingSettingsSource {
    // The forced encoding, or null for none.
    const char* (*force_encoding)() = nullptr;
    // The canonical name of the fallback charset, or null.
    const char* (*fallback_encoding)() = nullptr;
    // The name of the system code page's charset; may throw a status.
    const char* (*system_charset)() = nullptr;
};

// Installs the readers; null restores the defaults. Main thread only.
void SetEncodingSettingsSource(const EncodingSettingsSource* source);

// The forced encoding, or null.
const char* ForcedEncodingPreference();
// The fallback charset; "iso-8859-1" when there is none.
const char* FallbackEncodingPreference();
// The system's charset, or null without one (also when asking threw).
const char* SystemCharset();

}  // namespace velka
