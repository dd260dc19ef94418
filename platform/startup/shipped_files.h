#pragma once

#include <string>

#include "platform/startup/shipped_file_records.h"

namespace velka {

// The records of the shipped files placed in the device root, in the data
// folder.
inline constexpr char16_t kShippedFileRecordsName[] = u"shipped_files.txt";

// What placing a shipped file did.
enum class ShippedFilePlacement {
    kCopied,        // nothing was there: the file was copied
    kUpToDate,      // the copy holds this program's file, or was dealt with
    kRefreshed,     // an older copy nobody changed was replaced (or, from
                    // before copies were recorded, moved to NAME.old)
    kMerged,        // a changed settings file took the keys it lacked
    kKeptUserCopy,  // the user's changed copy of another file stays
    kFailed,
};

// Places the shipped file (host path) at the target (host path), recorded
// under the key: copies it when nothing is there; when the program's file
// is newer than the copy, replaces a copy nobody changed, adds the new keys
// to a changed settings file (".lng", ".ini") and keeps the user's version
// of other files.
[[nodiscard]] ShippedFilePlacement PlaceShippedFile(const std::string& source, const std::string& target,
                                                    const std::string& key, ShippedFileRecords& records);

// Places a file that the build and the installation put beside the
// program's module (the relative path below that folder) at a device path
// as PlaceShippedFile does, with the records kept in the data folder. True
// when the file is in place afterwards.
bool InstallShippedFile(const std::u16string& device_path, const std::string& shipped_path);

// The key and mouse setup files: "smartphone_keyboard.ini", the default key
// file, in the default data folder; "standard_keyboard.ini" and
// "standard_mouse.ini" in its "defaults" folder. A file the user changed
// keeps its settings.
void InstallDefaultSetupFiles();

// The HTML entity declarations that the XML front end reads for XHTML
// documents, by this name in the styles folder.
inline constexpr char16_t kEntityDeclarationsFile[] = u"html40_entities.dtd";

// The browser's default style sheet, the sheet of WML decks and the sheets
// of decoded MIME messages and their header pages, by the names the
// preferences give them by default.
inline constexpr char16_t kDefaultSheetFile[] = u"browser.css";
inline constexpr char16_t kWmlSheetFile[] = u"wml.css";
inline constexpr char16_t kMimeSheetFile[] = u"mime.css";
inline constexpr char16_t kMimeHeadersSheetFile[] = u"mimehead.css";

// Puts the shipped style sheets and the entity declarations into the styles
// folder of the folder table (set up from the preferences), and a newer
// program's versions in place of unchanged older ones, so that pages, WML
// decks and MIME messages take the browser's styles and the named
// character references of XHTML pages are expanded.
void InstallShippedStyleFiles();

}  // namespace velka
