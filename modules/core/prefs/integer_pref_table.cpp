/*
 * Expands the preference list into the constant table, dropping each row's identifier but keeping
 * its place.
 */
#include "core/prefs/integer_pref_table.h"

namespace velka {

const IntegerPrefRow kIntegerPrefTable[kIntegerPrefCount] = {
#define VELKA_INTEGER_PREF_ROW(name, section, key, default_value) {section, key, default_value},
    VELKA_INTEGER_PREFS(VELKA_INTEGER_PREF_ROW)
#undef VELKA_INTEGER_PREF_ROW
};

}  // namespace velka
