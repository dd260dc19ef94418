#pragma once

#include <cstddef>
#include <string>

namespace velka {

// Appends the RACE form (the row-based ASCII-compatible encoding of the
// early international domain-name drafts) of one UTF-16 label: a label of
// characters below 128 as it stands, another as "bq--" and the base-32
// digits of its compressed octets. A label whose octets would pass 36,
// whose one row is a surrogate row, or that holds U+0099 is appended
// unchanged in lower case.
void RaceEncodeLabel(const char16_t* label, std::size_t length, std::u16string& out);

}  // namespace velka
