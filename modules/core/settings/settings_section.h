#pragma once

#include "core/containers/hash_table.h"
#include "core/settings/settings_entry.h"

namespace velka {

// One section of a settings file: its name (with a lower-case copy), its
// entries in the order they were first added, and a table of the entries by
// key. Keys compare without regard to ASCII case.
class SettingsSection {
public:
    // A new section; a null name makes a section without a name. -2 when out
    // of memory.
    [[nodiscard]] static int Create(SettingsSection*& out, const char16_t* name);
    ~SettingsSection();
    SettingsSection(const SettingsSection&) = delete;
    SettingsSection& operator=(const SettingsSection&) = delete;

    // Null for a section without a name.
    const char16_t* GetName() const { return name_; }
    // The name with the ASCII letters folded to lower case.
    const char16_t* GetLowerName() const { return lower_name_; }
    SettingsEntry* FirstEntry() const { return first_; }
    int Count() const { return count_; }
    // The next section of the map, null after the last.
    SettingsSection* Next() const { return next_; }

    SettingsEntry* FindEntry(const char16_t* key) const;
    // A new key is added at the end; an existing key takes the value and
    // keeps its place and its first spelling. A null value makes or leaves
    // an entry without a value. -2 when out of memory.
    [[nodiscard]] int SetEntry(const char16_t* key, const char16_t* value);
    void SetEntryOrThrow(const char16_t* key, const char16_t* value);
    // True when the key was there.
    bool DeleteEntry(const char16_t* key);

private:
    friend class SettingsSectionMap;
    SettingsSection();

    char16_t* name_ = nullptr;
    char16_t* lower_name_ = nullptr;
    SettingsEntry* first_ = nullptr;
    SettingsEntry* last_ = nullptr;
    int count_ = 0;
    HashTable by_key_;
    SettingsSection* next_ = nullptr;
};

}  // namespace velka
