/*
 * Keeps each entry in two places: a linked list in order of adding, which owns the entries, and a
 * hash table for lookup by key. SetEntry and DeleteEntry change both together. The table is keyed
 * by the address of an entry's block_ pointer, so SetValue can move the text to a new block
 * without touching the table.
 */
#include "core/settings/settings_section.h"

#include <cstring>
#include <new>

#include "core/allocation.h"
#include "core/settings/settings_name_hash.h"
#include "core/status.h"
#include "core/text/text_length.h"

namespace velka {

SettingsSection::SettingsSection() : by_key_(SettingsNameHash::Shared()) {}

int SettingsSection::Create(SettingsSection*& out, const char16_t* name) {
    out = nullptr;
    auto* section = new (std::nothrow) SettingsSection();
    if (!section) return kStatusOutOfMemory;
    if (name) {
        // Name and lower-case name in one block.
        int length = UniLength(name);
        char16_t* block;
        try {
            block = static_cast<char16_t*>(AllocateOrThrow(static_cast<std::size_t>(2 * (length + 1)) * sizeof(char16_t)));
        } catch (int status) {
            delete section;
            return status;
        }
        std::memcpy(block, name, static_cast<std::size_t>(length + 1) * sizeof(char16_t));
        // For "Ab" the block is 6 units: "Ab" and its terminator, then "ab" and its own from unit
        // 3.
        for (int i = 0; i <= length; ++i) block[length + 1 + i] = FoldSettingsName(name[i]);
        section->name_ = block;
        section->lower_name_ = block + length + 1;
    }
    out = section;
    return kStatusOk;
}

SettingsSection::~SettingsSection() {
    // The table's keys point into the entries, so it is emptied before they are freed.
    by_key_.RemoveAll();
    while (first_) {
        SettingsEntry* next = first_->next_;
        delete first_;
        first_ = next;
    }
    Deallocate(name_);
}

SettingsEntry* SettingsSection::FindEntry(const char16_t* key) const {
    void* found = nullptr;
    if (!key || by_key_.GetData(&key, found) < 0) return nullptr;
    return static_cast<SettingsEntry*>(found);
}

int SettingsSection::SetEntry(const char16_t* key, const char16_t* value) {
    if (SettingsEntry* entry = FindEntry(key)) return entry->SetValue(value);
    SettingsEntry* entry;
    // A null key also arrives here, as FindEntry answers null for it; Create refuses it.
    VELKA_RETURN_IF_FAILED(SettingsEntry::Create(entry, key, value));
    if (int status = by_key_.Add(&entry->block_, entry); status < 0) {
        delete entry;
        return status;
    }
    if (last_) last_->next_ = entry;
    else first_ = entry;
    last_ = entry;
    ++count_;
    return kStatusOk;
}

void SettingsSection::SetEntryOrThrow(const char16_t* key, const char16_t* value) {
    ThrowIfFailed(SetEntry(key, value));
}

bool SettingsSection::DeleteEntry(const char16_t* key) {
    SettingsEntry* entry = FindEntry(key);
    if (!entry) return false;
    // Done while the key text is still there to hash; on failure the list is left untouched.
    if (by_key_.Remove(&entry->block_) < 0) return false;
    SettingsEntry* previous = nullptr;
    for (SettingsEntry* e = first_; e != entry; e = e->next_) previous = e;
    (previous ? previous->next_ : first_) = entry->next_;
    // Becomes null when the only entry goes.
    if (last_ == entry) last_ = previous;
    --count_;
    delete entry;
    return true;
}

}  // namespace velka
