/*
 * Keeps two section maps: read_ for what the file held, changed_ for writes not yet saved. Writes
 * go to changed_ without loading the file; reads look in changed_ first and load the file when the
 * entry is not there. Deletions act on both maps and set dirty_, since they leave nothing in
 * changed_ to show for themselves. Commit loads, drops the changes that change nothing, merges the
 * rest into read_ and saves that map whole. Init and SetFile come first: without a reader and a
 * file, loading and saving answer kStatusMissingArgument.
 */
#include "core/settings/settings_file.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "core/files/abstract_file.h"
#include "core/files/file_objects.h"
#include "core/settings/settings_file_reader.h"
#include "core/status.h"
#include "core/text/number_text.h"

namespace velka {

SettingsFile::SettingsFile(int format) : format_(format) {}

SettingsFile::~SettingsFile() {
    // A destructor cannot report: a commit that fails here loses the changes
    // that a caller did not commit itself.
    try {
        // Inside a destructor the call reaches this class's own Commit, not an override. It needs
        // reader_ and file_, so both are freed after it.
        if (reader_ && file_) (void)Commit(0, true);
    } catch (...) {
    }
    delete reader_;
    delete file_;
}

void SettingsFile::Init() {
    // Checked before the old reader goes, so a bad format leaves the object as it was.
    if (format_ != 0 && format_ != 1) ThrowStatus(kStatusOutOfRange);
    delete reader_;
    reader_ = format_ == 0 ? new (std::nothrow) SettingsFileReader() : new (std::nothrow) EscapedSettingsFileReader();
    if (!reader_) ThrowStatus(kStatusOutOfMemory);
}

void SettingsFile::SetFile(const AbstractFile* file) {
    if (!file) ThrowStatus(kStatusMissingArgument);
    // Cloned before the old object is deleted, so passing the result of GetFile() works.
    AbstractFile* copy = CloneFileObject(*file);
    delete file_;
    file_ = copy;
}

int SettingsFile::LoadIfNeeded() {
    if (loaded_) return kStatusOk;
    int status = kStatusOk;
    if (read_.IsEmpty()) {
        try {
            status = reader_ && file_ ? reader_->Load(*file_, read_) : kStatusMissingArgument;
        } catch (int) {
            // Half a file must not pass for the whole: a commit would write
            // it back without the rest. The next read loads again.
            read_.Clear();
            throw;
        }
    }
    // Set for a failed status too, so later reads do not open the file again. Later calls then
    // answer 0, which is why Commit looks at load_status_ instead.
    loaded_ = true;
    load_status_ = status;
    return status;
}

void SettingsFile::Unload() {
    // A deletion exists only as an absence in read_, so reloading the file would bring the key
    // back. Pending writes in changed_ are not touched by unloading.
    if (dirty_) return;
    read_.Clear();
    loaded_ = false;
    load_status_ = kStatusOk;
}

// Needs read_ loaded to compare with. With a=1 in the file, a pending a=1 is dropped and a=2
// stays; values compare with case, so "On" over "on" stays a change.
void SettingsFile::DropUnchangedEntries() {
    SettingsSection* section = changed_.First();
    while (section) {
        SettingsSection* next_section = section->Next();
        if (SettingsSection* read = read_.Find(section->GetName())) {
            SettingsEntry* entry = section->FirstEntry();
            while (entry) {
                // Taken first because DeleteEntry may free the entry.
                SettingsEntry* next_entry = entry->Next();
                SettingsEntry* original = read->FindEntry(entry->GetKey());
                if (original && original->ValueEquals(entry->GetValue())) section->DeleteEntry(entry->GetKey());
                entry = next_entry;
            }
        }
        if (section->Count() == 0) changed_.Delete(section->GetName());
        section = next_section;
    }
}

void SettingsFile::MergeChanges() {
    // A changed section leaves the changes only once all of it is merged, so
    // running out of memory midway loses nothing: merging again is harmless.
    while (SettingsSection* section = changed_.First()) {
        SettingsSection* target;
        ThrowIfFailed(read_.FindOrAdd(section->GetName(), target));
        for (SettingsEntry* entry = section->FirstEntry(); entry; entry = entry->Next())
            target->SetEntryOrThrow(entry->GetKey(), entry->GetValue());
        changed_.Delete(section->GetName());
    }
}

int SettingsFile::Commit(int, bool unload) {
    if (!changed_.IsEmpty() || dirty_) {
        (void)LoadIfNeeded();
        DropUnchangedEntries();
    }
    // Checked again because dropping can leave nothing to write; dirty_ alone still forces a
    // write, after a deletion or an earlier failed save.
    if (changed_.IsEmpty() && !dirty_) {
        if (unload) Unload();
        return kStatusOk;
    }
    // A file of a newer version was not read: writing the changes alone
    // would lose everything it holds.
    if (load_status_ == kStatusUnsupportedVersion) return load_status_;
    if (!reader_ || !file_) return kStatusMissingArgument;
    // Until the file is written, the merged content counts as unsaved: the
    // dirty flag keeps it from being unloaded and makes the next commit try
    // again.
    dirty_ = true;
    MergeChanges();
    VELKA_RETURN_IF_FAILED(reader_->Save(*file_, read_));
    // Cleared before Unload, which does nothing while it is set.
    dirty_ = false;
    if (unload) Unload();
    return kStatusOk;
}

// A pending entry without a value also hides the one read, so the caller gets its default.
SettingsEntry* SettingsFile::FindForRead(const char16_t* section, const char16_t* key) {
    if (SettingsSection* changed = changed_.Find(section))
        if (SettingsEntry* entry = changed->FindEntry(key)) return entry;
    (void)LoadIfNeeded();
    SettingsSection* read = read_.Find(section);
    return read ? read->FindEntry(key) : nullptr;
}

// Neither loads the file nor sets dirty_: a non-empty changed_ is itself what tells Commit there
// is work.
void SettingsFile::WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value) {
    SettingsSection* changed;
    ThrowIfFailed(changed_.FindOrAdd(section, changed));
    changed->SetEntryOrThrow(key, value);
}

const char16_t* SettingsFile::WidenSection(const char* section) {
    return wide_section_.SetLatin1OrThrow(section).Text();
}

// A buffer apart from the section's, as both texts must stay valid through one call.
const char16_t* SettingsFile::WidenKey(const char* key) {
    return wide_key_.SetLatin1OrThrow(key).Text();
}

int SettingsFile::WriteIntA(const char* section, const char* key, int value) {
    return WriteInt(WidenSection(section), WidenKey(key), value);
}

int SettingsFile::WriteInt(const char16_t* section, const char16_t* key, int value) {
    // The longest value, -2147483648, takes 11 characters and a terminator, so 16 suffice here and
    // in text.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    char16_t text[16];
    int i = 0;
    for (; digits[i]; ++i) text[i] = static_cast<char16_t>(digits[i]);
    text[i] = 0;
    WriteEntry(section, key, text);
    return kStatusOk;
}

int SettingsFile::ReadIntA(const char* section, const char* key, int default_value) {
    return ReadInt(WidenSection(section), WidenKey(key), default_value);
}

int SettingsFile::ReadInt(const char16_t* section, const char16_t* key, int default_value) {
    SettingsEntry* entry = FindForRead(section, key);
    if (!entry || !entry->HasValue()) return default_value;
    return UniStrToL(entry->GetValue(), nullptr, 0);
}

int SettingsFile::WriteStringA(const char* section, const char* key, const char16_t* text) {
    return WriteString(WidenSection(section), WidenKey(key), text);
}

int SettingsFile::WriteString(const char16_t* section, const char16_t* key, const char16_t* text) {
    WriteEntry(section, key, text);
    return kStatusOk;
}

int SettingsFile::ReadStringA(const char* section, const char* key, UniString& out, const char16_t* default_text) {
    // WidenSection, WidenKey and ReadString report failures by throwing; here the status is handed
    // back as the result.
    try {
        return ReadString(WidenSection(section), WidenKey(key), out, default_text);
    } catch (int status) {
        return status;
    }
}

int SettingsFile::ReadString(const char16_t* section, const char16_t* key, UniString& out,
                             const char16_t* default_text) {
    const char16_t* text;
    ReadStringPtr(text, section, key, default_text);
    if (!text) {
        out.Empty();
        return kStatusOk;
    }
    return ThrowIfFailed(out.SetText(text));
}

const char16_t* SettingsFile::ReadStringPtrA(const char16_t*& out, const char* section, const char* key,
                                             const char16_t* default_text) {
    return ReadStringPtr(out, WidenSection(section), WidenKey(key), default_text);
}

const char16_t* SettingsFile::ReadStringPtr(const char16_t*& out, const char16_t* section, const char16_t* key,
                                            const char16_t* default_text) {
    SettingsEntry* entry = FindForRead(section, key);
    out = entry && entry->HasValue() ? entry->GetValue() : default_text;
    return out;
}

int SettingsFile::DeleteKey(const char16_t* section, const char16_t* key) {
    (void)LoadIfNeeded();
    bool deleted = false;
    if (SettingsSection* changed = changed_.Find(section)) deleted = changed->DeleteEntry(key);
    // DeleteEntry stands before deleted in the "or", so it runs even when the pending copy was
    // already removed; otherwise the key read would survive.
    if (SettingsSection* read = read_.Find(section)) deleted = read->DeleteEntry(key) || deleted;
    if (deleted) dirty_ = true;
    return deleted ? 1 : 0;
}

int SettingsFile::DeleteSection(const char16_t* section) {
    (void)LoadIfNeeded();
    bool deleted = changed_.Delete(section);
    deleted = read_.Delete(section) || deleted;
    if (deleted) dirty_ = true;
    return deleted ? 1 : 0;
}

SettingsSection* SettingsFile::ReadSection(const UniString& name) {
    if (name.IsEmpty()) return nullptr;
    SettingsSection* copy;
    ThrowIfFailed(SettingsSection::Create(copy, nullptr));
    try {
        // The order lets changes win: a=1, b=2 as read and b=3 pending give a=1, b=3.
        for (const SettingsSectionMap* map : {&read_, &changed_}) {
            if (SettingsSection* section = map->Find(name.Text()))
                for (SettingsEntry* entry = section->FirstEntry(); entry; entry = entry->Next())
                    copy->SetEntryOrThrow(entry->GetKey(), entry->GetValue());
        }
    } catch (int) {
        delete copy;
        throw;
    }
    return copy;
}

// Does not load the file, so until something else loads it only pending sections are known.
bool SettingsFile::HasSection(const char16_t* section) const {
    return changed_.Find(section) || read_.Find(section);
}

bool SettingsFile::HasKey(const char16_t* section, const char16_t* key) const {
    for (const SettingsSectionMap* map : {&changed_, &read_}) {
        if (SettingsSection* found = map->Find(section); found && found->FindEntry(key)) return true;
    }
    return false;
}

}  // namespace velka
