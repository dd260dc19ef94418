#pragma once

#include "core/prefs/integer_pref_table.h"

namespace velka {

// An integer preference from the global store, or its default while there
// is no store.
int IntegerPrefOrDefault(IntegerPref pref);

}  // namespace velka
