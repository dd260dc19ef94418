/*
 * Holds the one hook record, built empty on first use.
 */
#include "core/prefs/preference_hooks.h"

namespace velka {

PreferenceHooks& GetPreferenceHooks() {
    static PreferenceHooks hooks;
    return hooks;
}

}  // namespace velka
