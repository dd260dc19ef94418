/*
 * Keeps the sections in a singly linked list that owns them, with a hash table as a second index
 * over the same objects once there are enough. A lookup tries the current section, then the table
 * when hashed_ is set, else the list. Append and Take update both structures, so table and list
 * hold the same sections while hashed_ is true.
 */
#include "core/settings/settings_section_map.h"

#include "core/settings/settings_name_hash.h"
#include "core/status.h"

namespace velka {

SettingsSectionMap::SettingsSectionMap() : by_name_(SettingsNameHash::Shared()) {}

SettingsSectionMap::~SettingsSectionMap() {
    Clear();
}

SettingsSection* SettingsSectionMap::Find(const char16_t* name) const {
    if (!name) return nullptr;
    if (current_ && SettingsNamesEqual(current_->lower_name_, name)) return current_;
    if (hashed_) {
        void* found = nullptr;
        return by_name_.GetData(&name, found) < 0 ? nullptr : static_cast<SettingsSection*>(found);
    }
    for (SettingsSection* section = first_; section; section = section->next_)
        if (SettingsNamesEqual(section->lower_name_, name)) return section;
    return nullptr;
}

int SettingsSectionMap::FindOrAdd(const char16_t* name, SettingsSection*& out) {
    out = Find(name);
    if (out) return kStatusOk;
    SettingsSection* section;
    VELKA_RETURN_IF_FAILED(SettingsSection::Create(section, name ? name : u""));
    if (int status = Append(section); status < 0) {
        // Append fails only before it links the section, so the map holds no pointer to it and it
        // is still owned here.
        delete section;
        return status;
    }
    out = section;
    return kStatusOk;
}

int SettingsSectionMap::Append(SettingsSection* section) {
    if (!section->lower_name_) return kStatusMissingArgument;
    // The step that can fail comes first: a failed Add leaves the list and count_ as they were.
    if (hashed_) VELKA_RETURN_IF_FAILED(by_name_.Add(&section->lower_name_, section));
    section->next_ = nullptr;
    if (last_) last_->next_ = section;
    else first_ = section;
    last_ = section;
    ++count_;
    // With a limit of 6, the append that raises count_ to 7 enters all seven, the new section
    // included because it is already linked. After a failed build hashed_ stays false, so the next
    // append tries again.
    if (!hashed_ && count_ > kLinearSearchLimit) {
        // From the seventh section on, sections are found through the table;
        // when it cannot be built the linear search goes on serving.
        bool built = true;
        for (SettingsSection* s = first_; s && built; s = s->next_) built = by_name_.Add(&s->lower_name_, s) >= 0;
        if (built) hashed_ = true;
        else by_name_.RemoveAll();
    }
    return kStatusOk;
}

void SettingsSectionMap::Take(SettingsSection* section) {
    SettingsSection* previous = nullptr;
    for (SettingsSection* s = first_; s && s != section; s = s->next_) previous = s;
    // For a section the map does not hold, the walk ends with previous at the last node, whose
    // next_ is null, and nothing is changed.
    if (previous ? previous->next_ != section : first_ != section) return;
    if (hashed_ && by_name_.Remove(&section->lower_name_) < 0) {
        // The table could not shrink: drop it, the linear search still works.
        by_name_.RemoveAll();
        hashed_ = false;
    }
    (previous ? previous->next_ : first_) = section->next_;
    // When the only section is taken, previous is null, so the next Append starts the list again
    // at first_.
    if (last_ == section) last_ = previous;
    // The caller may delete the section, and Find reads current_ first.
    if (current_ == section) current_ = nullptr;
    section->next_ = nullptr;
    --count_;
}

bool SettingsSectionMap::Delete(const char16_t* name) {
    SettingsSection* section = Find(name);
    if (!section) return false;
    Take(section);
    delete section;
    return true;
}

void SettingsSectionMap::Clear() {
    by_name_.RemoveAll();
    hashed_ = false;
    while (first_) {
        SettingsSection* next = first_->next_;
        delete first_;
        first_ = next;
    }
    last_ = current_ = nullptr;
    count_ = 0;
}

}  // namespace velka
