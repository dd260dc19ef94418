#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "table_set.h"

namespace velka::chartables {

// Adds a table of records that begin with a 16-bit key, after checking that
// the keys ascend strictly (readers search them by halving). False, with a
// message, when they do not.
bool AddReverseTable(const std::string& name, std::vector<std::uint8_t> records, std::size_t record_size,
                     TableSet& tables);

// Adds a mapping grid after checking that every cell holds a character: a
// cell without one must hold U+FFFD, never 0. False, with a message, when a
// cell is 0.
bool AddGrid(const std::string& name, const std::vector<std::uint16_t>& cells, TableSet& tables);

}  // namespace velka::chartables
