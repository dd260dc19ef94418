#pragma once

#include <cstddef>

namespace velka {

struct CharsetAlias {
    const char* alias;      // normalised, see NormalizeCharsetName
    const char* canonical;  // display form
};

// Every known alias with its canonical name, sorted by alias in byte order.
extern const CharsetAlias kCharsetAliases[];
extern const std::size_t kCharsetAliasCount;

}  // namespace velka
