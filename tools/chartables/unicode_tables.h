#pragma once

#include <string>

#include "table_set.h"

namespace velka::chartables {

// Adds "uni_upper", "uni_lower", "uniblocks" and "linebreak-table" from the
// Unicode character database in the given folder. False, with a message on
// stderr, when a file is missing or does not read as expected.
bool AddUnicodeTables(const std::string& data_folder, TableSet& tables);

}  // namespace velka::chartables
