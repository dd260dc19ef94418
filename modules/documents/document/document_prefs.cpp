/*
 * Answers integer preferences even before a preference store exists, by indexing the built-in
 * table with the same identifier.
 */
#include "documents/document/document_prefs.h"

#include "core/prefs/preference_store.h"

namespace velka {

int IntegerPrefOrDefault(IntegerPref pref) {
    return GlobalPreferenceStore ? GlobalPreferenceStore->IntegerPrefValue(pref)
                                 : kIntegerPrefTable[pref].default_value;
}

}  // namespace velka
