#pragma once

#include <cstdint>
#include <string>

#include "core/text/uni_string.h"
#include "url/loading/directory_entry.h"
#include "url/loading/load_handler.h"

namespace velka {

class UrlLoadState;

// The loader of a file: URL that names a folder: it scans the folder, sorts
// the entries (folders first, then by name without regard to case) and
// writes an HTML listing into the URL's generated document, one slice of
// rows per core-message turn, so that input and painting interleave with a
// long folder.
class FileLoadHandler : public LoadHandler {
public:
    // Rows written in one turn.
    static constexpr int kRowsPerSlice = 161;

    // The path is a device path of the folder, possibly ending in a
    // wildcard pattern after its last backslash.
    FileLoadHandler(UrlRecord* record, MessageDispatcher* dispatcher, const char16_t* path);

    // Types the document (HTML in UTF-16), announces it, scans the folder and
    // posts the first data-ready message: 1, or 0 without load state or path.
    [[nodiscard]] int Load() override;
    // Writes the next slice of the listing into the generated document and
    // posts data-ready (more to come) or finished. Answers 0: the listing
    // reaches the readers through the document, not through the buffer.
    std::uint32_t ReadOwnData(char* buffer, std::uint32_t size) override;
    void Stop() override;
    void StopLoading(bool quietly) override;

    // The steps of a listing.
    void ScanDirectory();
    void WriteListingHead();
    // Writes up to a slice of the rows not yet written; finished tells
    // whether the last row is written (the list is then cleared when
    // delete_when_done). 0, or -2 when out of memory.
    [[nodiscard]] int WriteDirectoryEntries(DirectoryEntryList& list, bool& finished, bool delete_when_done);
    void WriteListingEnd();

    const DirectoryEntryList& Entries() const { return entries_; }

private:
    UrlLoadState* State() const;
    void Write(const std::u16string& text);
    std::u16string EntryRow(const DirectoryEntry& entry) const;

    UniString path_;
    DirectoryEntryList entries_;
    bool head_written_ = false;
    bool table_started_ = false;
    bool done_ = false;
};

}  // namespace velka
