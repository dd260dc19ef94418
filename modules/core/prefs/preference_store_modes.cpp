// The display modes, the rendering modes and the document mode.

#include "core/prefs/preference_store.h"

namespace velka {

namespace {

// Loads two tables of integer preferences, one per display mode and one per rendering mode, and
// answers lookups from them. The row tables supply the key and the default for each mode, and
// rendering values pass through a range rule before they are stored. Lookups index the arrays
// directly, so pref and key must be valid.
constexpr int kAuthorDisplayMode = 1;

}  // namespace

int PreferenceStore::DisplayModeValue(int mode, DisplayModePref pref) const {
    return display_modes_[mode == kAuthorDisplayMode ? 1 : 0][pref];
}

int PreferenceStore::GetLayoutModePref(int layout_mode, int key) const {
    // Layout modes 2, 3 and 4 use rows 1, 2 and 3; other modes share row 0.
    int mode = layout_mode >= 2 && layout_mode <= 4 ? layout_mode - 1 : 0;
    return rendering_modes_[mode][key];
}

// With a limit of 2, a value of 5 stays 5 under kAsRead, becomes 0 under kOutsideGivesZero and 2
// under kSaturate. The defaults from the table go through the same rule.
int PreferenceStore::ClampRenderingModeValue(int key, int value) {
    const RenderingModeRow& row = kRenderingModeTable[key];
    switch (row.range) {
        case ModeRange::kAsRead: return value;
        case ModeRange::kOutsideGivesZero: return value < 0 || value > row.limit ? 0 : value;
        case ModeRange::kSaturate: return value < 0 ? 0 : value > row.limit ? row.limit : value;
    }
    return value;
}

void PreferenceStore::ReadDisplayModes() {
    for (int mode = 0; mode < kDisplayModeCount; ++mode)
        for (int pref = 0; pref < kDisplayModePrefCount; ++pref) {
            const DisplayModeRow& row = kDisplayModeTable[pref];
            display_modes_[mode][pref] = settings_->ReadIntA(kDisplayModeSections[mode], row.key, row.defaults[mode]);
        }
}

void PreferenceStore::ReadRenderingModes() {
    for (int mode = 0; mode < kRenderingModeCount; ++mode)
        for (int key = 0; key < kRenderingModeKeyCount; ++key) {
            const RenderingModeRow& row = kRenderingModeTable[key];
            int value = settings_->ReadIntA(kRenderingModeSections[mode], row.key, row.defaults[mode]);
            rendering_modes_[mode][key] = ClampRenderingModeValue(key, value);
        }
}

}  // namespace velka
