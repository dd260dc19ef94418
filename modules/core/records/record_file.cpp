/*
 * Reads or writes a record file one top-level record at a time, handling the header once at
 * opening. Both open methods drop whatever was open and take over the file before checking
 * anything, so a failed open deletes the file object too. writer_ is set only for writing and
 * points at the same object as file_: it lets WriteRecord through and holds ReadRecord back.
 * Writing should end with FinishWriting or CommitRecordFile, since Close reports no failure.
 */
#include "core/records/record_file.h"

#include <string>

#include "core/files/abstract_file.h"
#include "core/files/disk_file.h"
#include "core/files/replace_file_safely.h"
#include "core/records/big_endian.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "platform/clib/file_access.h"

namespace velka {


void RecordFile::Close() {
    // Deleted through file_ alone; writer_ is a second pointer to the same object.
    delete file_;
    file_ = nullptr;
    writer_ = nullptr;
    file_version_ = 0;
    application_version_ = 0;
    sizes_ = kDefaultRecordFieldSizes;
}

bool RecordFile::FinishWriting() {
    // The file's own close has to come before Close, which deletes the object that gives the
    // answer.
    const bool written = writer_ && !writer_->HasWriteFailed() && writer_->Close();
    Close();
    return written;
}

bool RecordFile::OpenForReading(AbstractFile* file) {
    Close();
    if (!file) return false;
    file_ = file;
    unsigned char header[12];
    // A read can succeed with fewer bytes than asked for, hence the check of the count.
    if (!file->Read(header, sizeof header) || file->BytesRead() != static_cast<int>(sizeof header)) {
        Close();
        return false;
    }
    file_version_ = GetBigEndian(header, 4);
    application_version_ = GetBigEndian(header + 4, 4);
    sizes_ = {static_cast<std::uint16_t>(GetBigEndian(header + 8, 2)),
              static_cast<std::uint16_t>(GetBigEndian(header + 10, 2))};
    if (file_version_ > kHighestFileVersion || sizes_.tag_size == 0 || sizes_.tag_size > 4 ||
        sizes_.length_size == 0 || sizes_.length_size > 4) {
        Close();
        return false;
    }
    return true;
}

bool RecordFile::OpenForWriting(DiskFile* file, std::uint32_t application_version, std::uint16_t tag_size,
                                std::uint16_t length_size) {
    Close();
    if (!file) return false;
    file_ = file;
    writer_ = file;
    unsigned char header[12];
    PutBigEndian(kFileVersion, 4, header);
    PutBigEndian(application_version, 4, header + 4);
    PutBigEndian(tag_size, 2, header + 8);
    PutBigEndian(length_size, 2, header + 10);
    // The sizes are tested first, so nothing is written when one is out of range.
    if (tag_size == 0 || tag_size > 4 || length_size == 0 || length_size > 4 ||
        !file->Write(header, sizeof header)) {
        Close();
        return false;
    }
    file_version_ = kFileVersion;
    application_version_ = application_version;
    sizes_ = {tag_size, length_size};
    return true;
}

TaggedRecord* RecordFile::ReadRecord() {
    if (!file_ || writer_) return nullptr;
    TaggedRecord* record = nullptr;
    try {
        record = TaggedRecord::Create(file_, &sizes_);
    } catch (...) {
        Close();
        throw;
    }
    // Null stands for the end as well as for a cut-off record; either way the versions and sizes
    // are reset here.
    if (!record) Close();
    return record;
}

bool RecordFile::WriteRecord(const TaggedRecord& record) {
    if (!writer_) return false;
    if (!record.WriteTo(writer_, &sizes_)) {
        Close();
        return false;
    }
    return true;
}

int CommitRecordFile(RecordFile& records, const char16_t* folder_path, const char16_t* target_name,
                     const char16_t* new_name, const char16_t* temp_name) {
    // The new file must be closed before it can be moved into place.
    const int status = records.FinishWriting() ? ReplaceFileSafely(folder_path, target_name, new_name, temp_name)
                                               : kStatusWriteFailed;
    if (status < 0 && new_name && *new_name) {
        std::u16string unfinished = folder_path ? folder_path : u"";
        if (unfinished.empty() || unfinished.back() != u'\\') unfinished += u'\\';
        (void)clib::uni_remove((unfinished + new_name).c_str());
    }
    return status;
}

}  // namespace velka
