#pragma once

namespace velka {

// -1 when a configured text means "none": it equals language string 21111
// without regard to case, or "None" exactly; 0 otherwise, and 0 at once for
// an empty text or, without force, while sounds are switched off.
int IsNoneText(const char16_t* text, bool force);

// The preference store hands over "Enabled" of section "Sounds" (default
// on) when it reads the preferences.
void SetSoundsEnabled(bool on);

}  // namespace velka
