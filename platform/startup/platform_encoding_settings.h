#pragma once

namespace velka {

// The platform's readers of the encodings' settings, from the reading of
// the preferences to the core shut-down: the system charset is the one the user's
// locale implies (SystemInfo::GetSystemCharset), and a page that names no
// charset and that statistics cannot place is read in the "Fallback HTML
// encoding" preference where the user set it, else in the system charset.
void InstallPlatformEncodingSettings();
void RemovePlatformEncodingSettings();

}  // namespace velka
