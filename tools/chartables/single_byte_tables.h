#pragma once

#include "table_set.h"

namespace velka::chartables {

// Adds a decoding table and a "-rev" reverse table for every single-byte
// charset that the C library can convert. False when one is missing.
bool AddSingleByteTables(TableSet& tables);

}  // namespace velka::chartables
