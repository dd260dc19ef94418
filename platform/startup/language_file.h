#pragma once

namespace velka {

class Application;

// The language file shipped with the program.
inline constexpr char16_t kDefaultLanguageFileName[] = u"english.lng";

// Makes the language file at the path the one in use: 0 when it is in place
// (already in use, compared without regard to case, or now loaded into the
// language table and recorded in the preferences), -1 when it was not taken
// (no such file, or no language file in use to compare with).
[[nodiscard]] int LoadLanguageFile(Application* application, const char16_t* path);

// Reading the preferences needs "english.lng" in the default data folder.
// When it is missing there, the copy the build and the installation place
// beside the program's module is copied in (the folder is created). True
// when the file is in place afterwards.
bool InstallDefaultLanguageFile();

}  // namespace velka
