#pragma once

#include <string>

namespace velka {

class PreferenceStore;

// Copies the home page address of the preferences.
//
// Stand-in: there is no preference store yet, so the address is empty and
// no window opens at start.
inline void GetHomePageUrl(PreferenceStore* preferences, std::u16string& out) {
    (void)preferences;
    out.clear();
}

}  // namespace velka
