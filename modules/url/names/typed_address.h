#pragma once

namespace velka {

class UniText;

// Turns what the user typed into the address field into a URL text,
// guessing a missing scheme ("http://" in front of host names, "file://"
// in front of paths). Answers 0 for an empty text, else 1 with the URL in
// out. Throws -2 when out of memory.
[[nodiscard]] int CompleteTypedAddress(const char16_t* typed, UniText& out);

}  // namespace velka
