/*
 * Reduces the stored preference to 0 or 1 before negating it, so a stored 5 reads as 1 and toggles
 * to 0.
 */
#include "url/loading/offline_mode.h"

#include "core/prefs/integer_pref_table.h"
#include "core/prefs/preference_hooks.h"
#include "core/prefs/preference_store.h"

namespace velka {

int OfflineMode(bool toggle) {
    if (!GlobalPreferenceStore) return 0;
    int offline = GlobalPreferenceStore->IntegerPrefValue(kPrefOfflineMode) ? 1 : 0;
    if (!toggle) return offline;
    if (GlobalPreferenceStore->WriteIntegerPref(kPrefOfflineMode, !offline) < 0) return offline;
    // Reached only after the write succeeded: a refused write closes no connection.
    if (!offline) {
        if (auto close_idle_connections = GetPreferenceHooks().close_idle_connections) close_idle_connections();
    }
    return !offline;
}

}  // namespace velka
