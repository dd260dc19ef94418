#pragma once

#include <cstdint>

#include "core/records/record_field_sizes.h"

namespace velka {

class AbstractFile;
class DiskFile;
class TaggedRecord;

// One tagged-record file being read or written: a 12-byte big-endian header
// (file version, application version, tag-field size, length-field size)
// and the top-level records. The record file owns the file object it is
// given; the end of reading, any read or write failure and Close delete it,
// after which the record file reads and writes nothing.
class RecordFile {
public:
    static constexpr std::uint32_t kFileVersion = 4096;
    static constexpr std::uint32_t kHighestFileVersion = 8191;

    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile() { Close(); }

    // Takes a file opened for reading and reads the header; a short header,
    // a file version above 8191 or an unsupported field size (0, or above 4)
    // closes it. True when records can be read.
    bool OpenForReading(AbstractFile* file);
    // Takes a file opened for writing and writes the header with file
    // version 4096; a failed write closes it. True when records can be
    // written.
    bool OpenForWriting(DiskFile* file, std::uint32_t application_version, std::uint16_t tag_size,
                        std::uint16_t length_size);
    // The next top-level record (the caller owns it), or null at the end,
    // after an error or when writing.
    TaggedRecord* ReadRecord();
    // False, and the file closed, when the write fails; false without a file
    // or when reading.
    bool WriteRecord(const TaggedRecord& record);
    // Deletes the file object; versions 0, field sizes 1 and 2.
    void Close();
    // Ends writing as Close does; true when every write and the file's own
    // close went through (false after a failed write, which closed it).
    [[nodiscard]] bool FinishWriting();

    bool IsOpen() const { return file_ != nullptr; }
    std::uint32_t FileVersion() const { return file_version_; }
    std::uint32_t ApplicationVersion() const { return application_version_; }
    const RecordFieldSizes& FieldSizes() const { return sizes_; }

private:
    AbstractFile* file_ = nullptr;
    DiskFile* writer_ = nullptr;
    std::uint32_t file_version_ = 0;
    std::uint32_t application_version_ = 0;
    RecordFieldSizes sizes_ = kDefaultRecordFieldSizes;
};

// Ends the writing of a record file made under new_name in the folder and
// puts it in place of target_name (ReplaceFileSafely, with temp_name for the
// old file meanwhile). When a write failed (a full disk), the new file is
// removed and the target keeps its old content: -8. Else what the
// replacement answers; a failed replacement removes the new file too.
[[nodiscard]] int CommitRecordFile(RecordFile& records, const char16_t* folder_path, const char16_t* target_name,
                                   const char16_t* new_name, const char16_t* temp_name);

}  // namespace velka
