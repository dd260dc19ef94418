#pragma once

#include <cstdint>

namespace velka {

class Application;
class LanguageTable;
class SettingsFile;

// The first start-up stage, run while the main window is created: the
// objects everything reads its configuration from, in this order: the
// memory manager, the folder table and the preference store over
// "velka.ini", the system information, the preferences (with the
// character-table store and the language table), the memory limits and the
// language file of the system's language. Failures are thrown as integer
// statuses.
//
// Not made yet: the style table, the shared colour record, the shared empty
// URL record and fragment and the bookmark manager; each arrives with its
// subsystem, in its place in the order.
void LoadStartupSettings(Application* application);

// The language-table maker that start-up registers with the preferences:
// makes the character-table store when it is missing, then the platform's
// table of the file. Failures are thrown.
void MakePlatformLanguageTable(LanguageTable*& out, SettingsFile* file);

// The smallest cache limit the automatic setting gives, in KB.
inline constexpr std::uint32_t kMinimumAutomaticCacheKb = 2000;

// The image and document cache limits in KB: a tenth of the physical memory
// (at least 2000 KB) for both when "Automatic RAM Cache" is set, else the
// "Figure" and "Document" settings of section "Cache".
struct CacheLimits {
    std::uint32_t image_kb;
    std::uint32_t document_kb;
};
CacheLimits ComputeCacheLimits(bool automatic, std::uint32_t total_physical_bytes, int figure_kb, int document_kb);

// The language file of a language id: "de.lng" for the German variants,
// else "english.lng".
const char16_t* LanguageFileNameFor(std::uint16_t language_id);

}  // namespace velka
