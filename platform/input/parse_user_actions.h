#pragma once

namespace velka {

class UserAction;

// Reads an action list of the key setup file: actions joined by "|", "&",
// ">" or "+" outside double quotes, each "name, data or "text", ..., label,
// text 3". An unknown name gives an "External action" whose text 1 is the
// whole piece. Data -2 becomes default_data. The chain (null for an empty
// text) goes to out, owned by the caller. 0, or -2 when out of memory.
[[nodiscard]] int ParseUserActions(const char16_t* text, UserAction*& out, int default_data);

}  // namespace velka
