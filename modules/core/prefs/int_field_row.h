#pragma once

#include "core/settings/settings_file.h"

namespace velka {

// A row of a preference group that is read as it stands into an int field
// of the group: section, key, default and the field.
template <class Group>
struct IntFieldRow {
    const char* section;
    const char* key;
    int default_value;
    int Group::*field;
};

// Reads every row into its field of the group, in table order.
template <class Group, int count>
void ReadIntFields(SettingsFile& settings, const IntFieldRow<Group> (&rows)[count], Group& group) {
    for (const IntFieldRow<Group>& row : rows) group.*row.field = settings.ReadIntA(row.section, row.key, row.default_value);
}

}  // namespace velka
