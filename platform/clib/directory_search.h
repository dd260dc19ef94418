#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/clib/file_times.h"

namespace velka::clib {

// One entry found by a directory search.
struct FoundFile {
    std::u16string name;
    bool directory = false;
    bool read_only = false;
    std::uint64_t size = 0;
    FileTime last_access = 0;
    FileTime last_write = 0;
    FileTime creation = 0;
};

// The system's directory search: the last part of a device path may hold the
// wildcards "*" (any run of characters) and "?" (one character); names match
// without regard to ASCII case, and a pattern ending in ".*" also matches names
// without an extension ("tmp*.*" finds "tmp12"). "." and ".." are never
// found. Entries come in name order.
class DirectorySearch {
public:
    // Starts a new search; true when at least one entry matched.
    bool Start(const char16_t* pattern);
    // Moves to the next entry; false when there is none.
    bool Next();
    const FoundFile& Current() const { return found_[position_]; }

private:
    std::vector<FoundFile> found_;
    std::size_t position_ = 0;
};

// Whether a name matches a wildcard pattern as the directory search matches.
bool NameMatchesPattern(const std::u16string& name, const std::u16string& pattern);

}  // namespace velka::clib
