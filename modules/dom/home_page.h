#pragma once

#include <string>

#include "core/prefs/preference_store.h"

namespace velka {

// Copies the home page address: the "Home URL" preference as the store read
// it (the global store when preferences is null); empty without a store.
inline void GetHomePageUrl(PreferenceStore* preferences, std::u16string& out) {
    if (!preferences) preferences = GlobalPreferenceStore;
    out.clear();
    if (!preferences || !preferences->GetHomePage().Text()) return;
    out.assign(preferences->GetHomePage().Text(), static_cast<std::size_t>(preferences->GetHomePage().Length()));
}

}  // namespace velka
