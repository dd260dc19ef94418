/*
 * Looks a preference up in the global store, or in the table's defaults while that store is null.
 */
#include "network/http/http_prefs.h"

#include "core/prefs/preference_store.h"

namespace velka {

int HttpIntegerPref(IntegerPref pref) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(pref)
                                 : kIntegerPrefTable[pref].default_value;
}

}  // namespace velka
