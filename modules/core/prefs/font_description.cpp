/*
 * Compares and changes font descriptions so that the changed flag is raised only when another
 * field really differs.
 */
#include "core/prefs/font_description.h"

#include <cstdint>

#include "core/prefs/preference_hooks.h"

namespace velka {

bool FontDescription::IsEqual(const FontDescription& other) const {
    return overline == other.overline && weight == other.weight && underline == other.underline &&
           size == other.size && strike_out == other.strike_out && italic == other.italic &&
           charset == other.charset && font_number == other.font_number;
}

void FontDescription::Assign(const FontDescription& other) {
    if (IsEqual(other)) return;
    *this = other;
    // The copy also brought over the other description's flag, so this must come after it.
    changed = 1;
}

void FontDescription::SetFaceName(const char16_t* name) {
    auto find = GetPreferenceHooks().find_font_number;
    // The cast wraps at 16 bits: 65535 becomes -1 and 40000 becomes -25536.
    int number = static_cast<std::int16_t>(find ? find(name) : -1);
    if (number == font_number) return;
    font_number = number;
    changed = 1;
}

}  // namespace velka
