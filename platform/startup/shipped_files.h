#pragma once

#include <string>

namespace velka {

// Copies a file that the build and the installation place beside the
// program's module (the relative path below that folder) to a device path,
// when nothing is there yet; the folder is created. True when the file is in
// place afterwards.
bool InstallShippedFile(const std::u16string& device_path, const std::string& shipped_path);

// The key and mouse setup files: "smartphone_keyboard.ini", the default key
// file, in the default data folder; "standard_keyboard.ini" and
// "standard_mouse.ini" in its "defaults" folder. A file already there, which
// the user may have changed, is kept.
void InstallDefaultSetupFiles();

// The HTML entity declarations that the XML front end reads for XHTML
// documents, by this name in the styles folder.
inline constexpr char16_t kEntityDeclarationsFile[] = u"html40_entities.dtd";

// The browser's default style sheet and the sheet of WML decks, by the
// names the preferences give them by default.
inline constexpr char16_t kDefaultSheetFile[] = u"browser.css";
inline constexpr char16_t kWmlSheetFile[] = u"wml.css";

// Puts the shipped style sheets and the entity declarations into the styles
// folder of the folder table (set up from the preferences) when they are not
// there yet, so that pages and WML decks take the browser's styles and the
// named character references of XHTML pages are expanded.
void InstallShippedStyleFiles();

}  // namespace velka
