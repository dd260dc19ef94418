#pragma once

#include <string>
#include <vector>

namespace velka {

// Whole files read and written as bytes with the C library's streams. The
// start-up files use these rather than C++ streams, whose first use builds
// the C++ locale (every facet of it) for files that need none.

// Reads the whole file; false when it cannot be opened or read.
[[nodiscard]] bool ReadFileBytes(const std::string& path, std::string& bytes);

// Writes the bytes as the whole file, made or emptied first; false when
// opening, writing or closing failed.
[[nodiscard]] bool WriteFileBytes(const std::string& path, const std::string& bytes);

// The lines of a text without their line feeds; a last line without one
// counts, an empty text has none.
[[nodiscard]] std::vector<std::string> SplitLines(const std::string& text);

}  // namespace velka
