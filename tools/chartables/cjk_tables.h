#pragma once

#include "table_set.h"

namespace velka::chartables {

// Adds the CJK mapping grids, their reverse tables and the HKSCS and GB18030
// tables, taken from the C library's converters. False when one is missing.
bool AddCjkTables(TableSet& tables);

}  // namespace velka::chartables
