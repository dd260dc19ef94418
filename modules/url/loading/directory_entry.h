#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/text/byte_text.h"
#include "core/text/uni_string.h"
#include "url/records/url_allocated.h"

namespace velka {

// One entry of a directory listing.
class DirectoryEntry : public ListLink, public UrlAllocated {
public:
    enum Kind : std::uint8_t { kFile = 0, kDirectory = 1, kLink = 2 };

    ~DirectoryEntry() override { Unlink(); }

    bool written = false;
    Kind kind = kFile;
    // Packed DOS forms: hours x 2048 + minutes x 32 + seconds / 2, and
    // (year - 1980) x 512 + month x 32 + day.
    std::uint16_t time = 0;
    std::uint16_t date = 0;
    // In bytes; 0xFFFFFFFF when the size needs more than 32 bits.
    std::uint32_t size = 0;
    // The display name, and the name for the link when it differs (empty
    // for local files).
    UniString name;
    ByteText raw_name;
    // 'i' when the link asks for a binary transfer, else 0.
    char transfer_type = 0;
};

// The entries of a listing; deletes them when cleared or destroyed.
class DirectoryEntryList : public ListHead {
public:
    ~DirectoryEntryList() override { DeleteAll(); }
    void Clear() { DeleteAll(); }
};

// Negative, 0 or positive as the first entry comes before, with or after the
// second: directories first, then the names without regard to case.
int CompareDirectoryEntries(const DirectoryEntry* first, const DirectoryEntry* second);

// A stable merge sort of the list by the comparison.
void SortDirectoryEntries(DirectoryEntryList& list,
                          int (*compare)(const DirectoryEntry* first, const DirectoryEntry* second));

}  // namespace velka
