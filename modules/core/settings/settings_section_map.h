#pragma once

#include "core/containers/hash_table.h"
#include "core/settings/settings_section.h"

namespace velka {

// The sections of one settings file in the order of their first appearance,
// the current section (the target of key lines while a file is parsed), and,
// from the seventh section on, a table of the sections by lower-case name.
// Section names compare without regard to ASCII case.
class SettingsSectionMap {
public:
    SettingsSectionMap();
    ~SettingsSectionMap();
    SettingsSectionMap(const SettingsSectionMap&) = delete;
    SettingsSectionMap& operator=(const SettingsSectionMap&) = delete;

    SettingsSection* First() const { return first_; }
    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    SettingsSection* Current() const { return current_; }
    void SetCurrent(SettingsSection* section) { current_ = section; }

    SettingsSection* Find(const char16_t* name) const;
    // The section of a name, created at the end when missing. -2 when out
    // of memory.
    [[nodiscard]] int FindOrAdd(const char16_t* name, SettingsSection*& out);
    // Takes a section out of the map; the caller then owns it.
    void Take(SettingsSection* section);
    // Adds a section the map does not hold yet at the end; the map owns it.
    [[nodiscard]] int Append(SettingsSection* section);
    // Deletes the section of a name; true when there was one.
    bool Delete(const char16_t* name);
    // Deletes every section.
    void Clear();

private:
    static constexpr int kLinearSearchLimit = 6;

    SettingsSection* first_ = nullptr;
    SettingsSection* last_ = nullptr;
    SettingsSection* current_ = nullptr;
    int count_ = 0;
    HashTable by_name_;
    bool hashed_ = false;
};

}  // namespace velka
