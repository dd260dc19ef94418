// The file-name and text preferences: home page, image and style files, the
// browser's style sheets, trusted protocols, file types and the upgrade flag.

#include <new>

#include "core/files/folder_table.h"
#include "core/prefs/preference_store.h"
#include "core/settings/settings_entry.h"
#include "core/settings/settings_section.h"
#include "core/status.h"
#include "core/text/number_text.h"
#include "core/utilities/token_splitting.h"

namespace velka {

int PreferenceStore::GetImageFilePref(int index, UniString& out) const {
    if (index < 0 || index >= kImageFilePrefCount) return kStatusOutOfRange;
    return out.Set(image_files_[index]);
}

int PreferenceStore::GetStyleFilePref(int index, UniString& out) const {
    if (index < 0 || index >= kStyleFilePrefCount) return kStatusOutOfRange;
    return out.Set(style_files_[index]);
}

void PreferenceStore::ReadHomePage() {
    ThrowIfFailed(settings_->ReadStringA("User Prefs", "Home URL", home_page_, kProductHomePage));
    if (!home_page_.IsEmpty()) home_page_.Strip(true, true);
}

// Only the word TRUE, in upper or lower case, sets the flag; an absent key, an empty value or a
// "1" gives 0. A null pointer from the read is treated as empty text.
void PreferenceStore::ReadUpgradeFlag() {
    const char16_t* value = nullptr;
    settings_->ReadStringPtr(value, u"INSTALL", u"UPGRADE", u"");
    UniString text;
    text.SetTextOrThrow(value ? value : u"");
    upgrade_flag_ = text.CompareBytesNoCase("TRUE") == 0 ? 1 : 0;
}

void PreferenceStore::ReadBrowserStyleFiles() {
    for (int which = 0; which < kBrowserStylePrefCount; ++which) {
        const BrowserStylePrefRow& row = kBrowserStylePrefTable[which];
        DiskFile& file = browser_style_files_[which];
        // Cleared first so that a path from an earlier read cannot remain when the row has no
        // default to put in its place.
        file.SetPath(u"");
        // A "Browser CSS File" key that is present names the file even when
        // its value is empty.
        bool has_default = row.file_name[0] &&
                           !(which == kPrefBrowserCss && settings_->HasKey(u"User Prefs", row.key));
        if (has_default) file.SetNameInFolderId(row.folder_id, row.file_name);
        // The file is both the output and the fallback, which is why the default path has to be
        // set before this call.
        file.ReadPathFromPrefs(*settings_, u"User Prefs", row.key, &file);
    }
}

// The two defaults differ in form: an image falls back to the bare file name of its row, a style
// file to a full path inside the styles folder. The second form depends on the folder set-up that
// ReadAll does beforehand.
void PreferenceStore::ReadImageAndStyleFiles() {
    for (int index = 0; index < kImageFilePrefCount; ++index) {
        const FilePrefRow& row = kImageFilePrefTable[index];
        ThrowIfFailed(settings_->ReadStringA("User Prefs", row.key, image_files_[index], row.file_name));
    }
    for (int index = 0; index < kStyleFilePrefCount; ++index) {
        const FilePrefRow& row = kStyleFilePrefTable[index];
        DiskFile default_file;
        default_file.SetNameInFolderId(kFolderStyles, row.file_name);
        ThrowIfFailed(settings_->ReadStringA("User Prefs", row.key, style_files_[index], default_file.GetPath()));
    }
}

// An entry's value is "flag,flag,application". Example: "1,0,app.exe" gives flags 1 and
// application "app.exe", while "0,1" gives flags 2 and an empty application. Entries with an empty
// key or value, or with fewer than two parts, are skipped and use up no slot. Entries beyond the
// table's 32 places are not read.
void PreferenceStore::ReadTrustedProtocols() {
    UniString name;
    name.SetTextOrThrow(u"Trusted Protocols");
    SettingsSection* section = settings_->ReadSection(name);
    trusted_protocol_count_ = 0;
    if (!section) return;
    try {
        for (const SettingsEntry* entry = section->FirstEntry();
             entry && trusted_protocol_count_ < kMaxTrustedProtocols; entry = entry->Next()) {
            const char16_t* key = entry->GetKey();
            const char16_t* value = entry->GetValue();
            if (!key || !*key || !value || !*value) continue;
            UniString text;
            text.SetTextOrThrow(value);
            char16_t* tokens[3];
            int count = SplitTrimmedTokens(text.Text(), u",", u" \t", tokens, 3, false);
            if (count < 2) continue;
            TrustedProtocol& protocol = trusted_protocols_[trusted_protocol_count_];
            protocol.protocol.SetTextOrThrow(key);
            protocol.application.SetTextOrThrow(count == 3 ? tokens[2] : u"");
            protocol.flags = (UniAtoi(tokens[0]) == 1 ? 1 : 0) | (UniAtoi(tokens[1]) == 1 ? 2 : 0);
            // Counted only once the slot is completely filled, so a throw halfway leaves the count
            // covering finished entries alone.
            ++trusted_protocol_count_;
        }
    } catch (...) {
        // The section belongs to this method and the text copies above can throw, so it is freed
        // here before the error travels on.
        delete section;
        throw;
    }
    delete section;
}

// The position points into the section, so both are reset together. Calling this with nothing
// loaded is harmless.
void PreferenceStore::DropFileTypes() {
    delete file_types_;
    file_types_ = nullptr;
    file_type_position_ = nullptr;
}

// Walks the section across calls. The first call reads it and stands on its first entry; each
// later call moves on by one. Passing first again at any time drops the current section and starts
// over.
int PreferenceStore::NextFileType(UniString& key, UniString& value, bool first) {
    if (first) {
        (void)settings_->LoadIfNeeded();
        DropFileTypes();
        UniString name;
        name.SetTextOrThrow(u"File Types");
        file_types_ = settings_->ReadSection(name);
        // The walk outlasts this unload because the store keeps the section in file_types_ until
        // DropFileTypes deletes it.
        settings_->Unload();
        file_type_position_ = file_types_ ? file_types_->FirstEntry() : nullptr;
    } else if (file_type_position_) {
        file_type_position_ = file_type_position_->Next();
    }
    // Covers a file without the section, and also further calls after the end, when the section
    // has already been dropped.
    if (!file_types_) return 0;
    if (!file_type_position_) {
        DropFileTypes();
        return 0;
    }
    key.SetTextOrThrow(file_type_position_->GetKey());
    // Example: the stored key "a~b" is returned as "a=b". Only the caller's copy changes; the
    // entry keeps its "~".
    for (int i = 0; i < key.Length(); ++i)
        if (key.CharAt(i) == u'~') *key.At(i) = u'=';
    value.SetTextOrThrow(file_type_position_->GetValue() ? file_type_position_->GetValue() : u"");
    return 1;
}

// The default is empty, so an absent key and a key with an empty value both return 0. A failed
// read is thrown, not reported as 0.
int PreferenceStore::NextFileTypeExtension(const char16_t* key, UniString& value) {
    ThrowIfFailed(settings_->ReadString(u"File Types Extension", key, value, u""));
    return value.IsEmpty() ? 0 : 1;
}

}  // namespace velka
