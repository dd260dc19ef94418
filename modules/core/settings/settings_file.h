#pragma once

#include "core/settings/settings_section_map.h"
#include "core/text/uni_string.h"

namespace velka {

class AbstractFile;
class SettingsFileReader;

// A settings file in memory: loaded once on the first read, read from
// memory, changed through pending changes that only a commit writes (the
// whole file, replaced safely). Comments and lines outside sections are lost
// on the first commit. Format 0 is the settings-file format, format 1 the
// language-file format with escapes in values.
//
// Names without the suffix A are UTF-16 texts; the A forms take 8-bit
// (Latin-1) section and key names.
class SettingsFile {
public:
    explicit SettingsFile(int format);
    // Commits pending changes and unloads, then frees everything.
    virtual ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Makes the reader of the format (-4 thrown for another format).
    void Init();
    // Keeps a copy of the file object (-3 thrown for none).
    void SetFile(const AbstractFile* file);
    // The file object, null before SetFile.
    const AbstractFile* GetFile() const { return file_; }

    // The status of loading, 0 when already loaded. A load that failed still
    // counts as loaded, with whatever was read.
    [[nodiscard]] virtual int LoadIfNeeded();
    // Drops the sections read unless a key or section was deleted since the
    // last commit.
    virtual void Unload();
    // Writes the pending changes: 0, or a failed write's status (-8 is
    // thrown for a full storage). The changes stay when nothing was written.
    [[nodiscard]] virtual int Commit(int unused, bool unload);

    virtual int WriteIntA(const char* section, const char* key, int value);
    // Stores the value as decimal text.
    [[nodiscard]] virtual int WriteInt(const char16_t* section, const char16_t* key, int value);
    virtual int ReadIntA(const char* section, const char* key, int default_value);
    // Decimal, "0x" hexadecimal or leading-0 octal; an empty value gives 0;
    // the default when the key is missing or has no value.
    virtual int ReadInt(const char16_t* section, const char16_t* key, int default_value);
    virtual int WriteStringA(const char* section, const char* key, const char16_t* text);
    // A null text stores an entry without a value.
    [[nodiscard]] virtual int WriteString(const char16_t* section, const char16_t* key, const char16_t* text);
    [[nodiscard]] virtual int ReadStringA(const char* section, const char* key, UniString& out,
                                          const char16_t* default_text);
    // Copies the value, or the default when the key is missing or has no
    // value; the status of the copy.
    [[nodiscard]] virtual int ReadString(const char16_t* section, const char16_t* key, UniString& out,
                                         const char16_t* default_text);
    // The value's own text (valid until the value changes or the file is
    // unloaded), or the default.
    virtual const char16_t* ReadStringPtrA(const char16_t*& out, const char* section, const char* key,
                                           const char16_t* default_text);
    virtual const char16_t* ReadStringPtr(const char16_t*& out, const char16_t* section, const char16_t* key,
                                          const char16_t* default_text);
    // 1 when something was deleted.
    virtual int DeleteKey(const char16_t* section, const char16_t* key);
    virtual int DeleteSection(const char16_t* section);
    // A new section without a name holding the section's entries as read,
    // then as changed (empty when neither holds the section); the caller
    // owns it. Null for an empty name. Does not load the file.
    virtual SettingsSection* ReadSection(const UniString& name);

    bool HasSection(const char16_t* section) const;
    bool HasKey(const char16_t* section, const char16_t* key) const;

private:
    // The entry a read answers: the changed sections first, then (loading
    // the file when needed) the sections read.
    SettingsEntry* FindForRead(const char16_t* section, const char16_t* key);
    void WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value);
    // Widens 8-bit names into the name buffers (valid until the next call).
    const char16_t* WidenSection(const char* section);
    const char16_t* WidenKey(const char* key);
    // Drops changes equal to what was read, then empty changed sections.
    void DropUnchangedEntries();
    void MergeChanges();

    SettingsFileReader* reader_ = nullptr;
    SettingsSectionMap changed_;
    SettingsSectionMap read_;
    AbstractFile* file_ = nullptr;
    bool dirty_ = false;
    bool loaded_ = false;
    int load_status_ = 0;
    int format_;
    UniString wide_section_;
    UniString wide_key_;
};

}  // namespace velka
