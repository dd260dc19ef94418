#pragma once

namespace velka {

// One key of a settings section with its value, both UTF-16 and held in one
// block (key, terminator, value, terminator). An entry may have no value (a
// line without "="), which differs from an empty value.
class SettingsEntry {
public:
    // A new entry; -2 when out of memory. A null value makes an entry
    // without a value.
    [[nodiscard]] static int Create(SettingsEntry*& out, const char16_t* key, const char16_t* value);
    ~SettingsEntry();
    SettingsEntry(const SettingsEntry&) = delete;
    SettingsEntry& operator=(const SettingsEntry&) = delete;

    const char16_t* GetKey() const { return block_; }
    // Null for an entry without a value.
    const char16_t* GetValue() const { return value_; }
    bool HasValue() const { return value_ != nullptr; }
    // The next entry of the section, null after the last.
    SettingsEntry* Next() const { return next_; }

    // Replaces the value; one no longer than the room of the old one is
    // written in place, a longer one gets a new block. -2 when out of memory
    // (the old value stays).
    [[nodiscard]] int SetValue(const char16_t* value);
    // Whether the value equals a text exactly (two absent values are equal).
    bool ValueEquals(const char16_t* value) const;

private:
    friend class SettingsSection;
    SettingsEntry() = default;
    // Makes the block of key and value anew; the texts may lie in the old one.
    [[nodiscard]] int Build(const char16_t* key, const char16_t* value);

    char16_t* block_ = nullptr;
    char16_t* value_ = nullptr;
    int value_room_ = 0;  // units the block holds for a value, terminator excluded
    SettingsEntry* next_ = nullptr;
};

}  // namespace velka
