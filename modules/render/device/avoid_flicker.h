#pragma once

#include "core/prefs/preference_store.h"

namespace velka {

// The preference "Avoid Flicker" (on without a preference store): views
// paint off-screen first, and each paint starts from the default font.
inline bool AvoidFlicker() {
    return !GlobalPreferenceStore || GlobalPreferenceStore->GetFontPrefs().avoid_flicker != 0;
}

}  // namespace velka
