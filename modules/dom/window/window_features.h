#pragma once

#include "platform/windows/window_features.h"

namespace velka {

// Parses the feature string ("width=200,height=100,scrollbars=yes") into
// out; what it does not name is absent: sizes 0, coordinates -1, location
// and scrollbars 0 (hidden). Items are
// separated by commas or white space, names compared without regard to
// case, the first item of a name counts, a name without a value counts as
// the empty value (0), numbers are read as leading decimal digits with
// an optional sign, location and scrollbars are 1 only for "yes" or "1".
// Malformed text (a quote in a name or an unquoted value, an unterminated
// quoted value) ends the parse; the items before it count. 0, or -2 when
// memory ran out.
[[nodiscard]] int ParseWindowFeatures(const char16_t* text, WindowFeatures& out);

}  // namespace velka
