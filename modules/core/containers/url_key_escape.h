#pragma once

namespace velka {

// The byte a percent escape of a URL key stands for, from the two characters
// behind the "%": a non-hexadecimal first character counts as 0, a
// non-hexadecimal second one as nothing (the first digit times 16 alone).
unsigned char UrlKeyEscapeByte(char first, char second);

}  // namespace velka
