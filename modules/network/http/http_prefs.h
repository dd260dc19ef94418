#pragma once

#include "core/prefs/integer_pref_table.h"

namespace velka {

// An integer preference, or its default while no preferences are read.
int HttpIntegerPref(IntegerPref pref);

}  // namespace velka
