/*
 * Builds the four preference tables from the row lists of the header, so each table keeps the
 * order of the enum made from the same list.
 */
#include "core/prefs/string_pref_table.h"

#include "core/files/folder_table.h"

namespace velka {

const StringPrefRow kStringPrefTable[kStringPrefCount] = {
#define VELKA_STRING_PREF_ROW(name, section, key, default_text) {section, key, default_text},
    VELKA_STRING_PREFS(VELKA_STRING_PREF_ROW)
#undef VELKA_STRING_PREF_ROW
};

#define VELKA_FILE_PREF_ROW(name, key, file) {key, file},
const FilePrefRow kImageFilePrefTable[kImageFilePrefCount] = {VELKA_IMAGE_FILE_PREFS(VELKA_FILE_PREF_ROW)};
const FilePrefRow kStyleFilePrefTable[kStyleFilePrefCount] = {VELKA_STYLE_FILE_PREFS(VELKA_FILE_PREF_ROW)};
#undef VELKA_FILE_PREF_ROW

// The empty u"" joins the plain key literal and turns it into UTF-16, the type this table's key
// field has.
const BrowserStylePrefRow kBrowserStylePrefTable[kBrowserStylePrefCount] = {
#define VELKA_BROWSER_STYLE_ROW(name, key, file, folder) {u"" key, file, folder},
    VELKA_BROWSER_STYLE_PREFS(VELKA_BROWSER_STYLE_ROW)
#undef VELKA_BROWSER_STYLE_ROW
};

}  // namespace velka
