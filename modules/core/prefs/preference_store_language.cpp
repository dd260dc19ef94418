// The language preferences: the language file and the language file
// setting.

#include <memory>

#include "core/files/folder_table.h"
#include "core/language/language_table.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"

namespace velka {

// Chooses the language file, builds the global language table from it and stores the user's choice
// of file. ReadLanguageFile does the loading; SetLanguageFile changes the setting without touching
// the loaded table, so a new choice shows there after the next read. CurrentLanguageName reads the
// global table and gives an empty name while there is none.
void PreferenceStore::ReadLanguageFile() {
    DiskFile default_file;
    default_file.SetNameInFolderId(kFolderDefaultDataCopy, u"english.lng");
    UniString value;
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Language File", value, u""));
    DiskFile chosen;
    if (value.CompareText(u"<standard>") == 0) chosen.SetPath(default_file.GetPath());
    else chosen.ReadPathFromPrefs(*settings_, u"User Prefs", u"Language File", &default_file);
    // A configured file that has gone missing falls back to the default one.
    if (!chosen.Exists()) chosen.SetPath(default_file.GetPath());
    auto make_language_table = GetPreferenceHooks().make_language_table;
    if (!make_language_table) return;
    auto language = std::make_unique<SettingsFile>(1);
    language->Init();
    language->SetFile(&chosen);
    LanguageTable* table = nullptr;
    // Ownership of the settings file passes to the hook with release().
    make_language_table(table, language.release());
    // The old table is deleted only after the hook returns, and pointers into it are invalid from
    // here on.
    delete GlobalLanguageTable;
    GlobalLanguageTable = table;
}

int PreferenceStore::SetLanguageFile(const DiskFile* file) {
    if (!file) {
        language_file_is_default_ = 1;
        return settings_->DeleteKey(u"User Prefs", u"Language File");
    }
    int status = settings_->WriteString(u"User Prefs", u"Language File", file->GetPath());
    if (status < 0) return status;
    // The copy is completed before it replaces language_file_, so a throw while copying leaves the
    // former file in place.
    auto copy = std::make_unique<DiskFile>();
    copy->CopyState(*file);
    language_file_ = std::move(copy);
    return status;
}

void PreferenceStore::CurrentLanguageName(UniString& out) const {
    out.SetTextOrThrow(GlobalLanguageTable && GlobalLanguageTable->GetLanguage() ? GlobalLanguageTable->GetLanguage() : u"");
}

}  // namespace velka
