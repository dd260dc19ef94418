#pragma once

#include <cstdint>

#include "ecmascript/objects/pointer_array.h"

namespace velka {

// The constants of a code object: a pointer array (cell type 4) whose
// entries are string values, interned names, function templates, objects, or
// the pattern text of a regular-expression literal (a string marked with
// header tag 1, replaced by its RegExp object on first execution).
using ConstantTable = PointerArray;

// A table of count null entries (capacity and count both count).
ConstantTable* NewConstantTable(std::uint32_t count);
// The same kind of table with room for capacity entries, count of them in
// use and null; the array code grows its values in such tables.
PointerArray* NewValueTable(std::uint32_t count, std::uint32_t capacity);

// Header tag of a string constant that holds a regular-expression pattern.
inline constexpr unsigned kPatternTextTag = 1;

}  // namespace velka
