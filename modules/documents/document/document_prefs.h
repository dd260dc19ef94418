#pragma once

#include "core/prefs/integer_pref_table.h"

namespace velka {

// The value of an integer preference, or its default while no preference
// store exists.
int IntegerPrefOrDefault(IntegerPref pref);

}  // namespace velka
