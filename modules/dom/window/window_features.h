#pragma once

namespace velka {

// What the feature string of window.open asks of the new window. -1 for a
// coordinate means "where the window manager puts it", for location and
// scrollbars "as the user interface shows them by default"; 0 for a size
// means the default size.
struct WindowFeatures {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
    int scrollbars = -1;
    int location = -1;
};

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
