/*
 * Serves reads, line reads and seeks from a block of bytes through one shared position. SetData
 * fills the block and rewinds, and CopyFrom goes through it, so a copied file has its own block
 * and starts at the beginning. The position stays between 0 and the size, and the reads rely on
 * that when they work out how many bytes are left.
 */
#include "core/files/memory_file.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/uni_string.h"

namespace velka {

MemoryFile::~MemoryFile() {
    Deallocate(data_);
}

int MemoryFile::SetData(const void* data, int size) {
    // Null data passes only with size 0, which leaves an empty file with a null block.
    if (size < 0 || (!data && size > 0)) return kStatusMissingArgument;
    unsigned char* copy = nullptr;
    if (size > 0) {
        try {
            copy = static_cast<unsigned char*>(AllocateOrThrow(static_cast<std::size_t>(size)));
        } catch (int status) {
            return status;
        }
        std::memcpy(copy, data, static_cast<std::size_t>(size));
    }
    // The old block goes only once the copy exists, so a refused allocation keeps content and
    // position, and data may point into the old block.
    Deallocate(data_);
    data_ = copy;
    size_ = size;
    position_ = 0;
    return kStatusOk;
}

void MemoryFile::CopyFrom(const AbstractFile& other) {
    if (other.GetType() != kFileTypeMemory) ThrowStatus(kStatusWrongState);
    const auto& source = static_cast<const MemoryFile&>(other);
    if (&source != this) ThrowIfFailed(SetData(source.data_, source.size_));
}

int MemoryFile::Open(int, int mode, int, int) {
    mode_ = mode;
    if (mode == kFileModeRead) position_ = 0;
    last_error_ = kFileErrorNone;
    return kStatusOk;
}

bool MemoryFile::Close() {
    mode_ = kFileModeClosed;
    return true;
}

bool MemoryFile::Read(void* buffer, int n) {
    // With 10 bytes, position 8 and n 5, the count is 2: a short read succeeds, and the next one
    // reports the end of the file.
    int count = n < size_ - position_ ? n : size_ - position_;
    if (count <= 0 || !buffer) {
        bytes_read_ = 0;
        last_error_ = kFileErrorEndOfFile;
        return false;
    }
    std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(count));
    position_ += count;
    bytes_read_ = count;
    last_error_ = kFileErrorNone;
    return true;
}

bool MemoryFile::ReadLine(UniString& out, int max_bytes) {
    int end = position_;
    // Comparing with the bytes left keeps a huge max_bytes from overflowing the sum.
    int limit = max_bytes < size_ - position_ ? position_ + max_bytes : size_;
    // The newline is stepped over before the loop ends, so it belongs to the line handed out.
    while (end < limit && data_[end++] != '\n') {
    }
    int count = end - position_;
    if (count <= 0) return false;
    out.SetUtf8OrThrow(reinterpret_cast<const char*>(data_ + position_), count);
    position_ = end;
    return true;
}

bool MemoryFile::WriteLine(const UniText&) {
    return false;
}

bool MemoryFile::Seek(long offset, int origin) {
    // From the end the offset counts backwards: size 10 and offset 3 give 7. A target outside the
    // content is clamped to the nearer end and answered with false.
    long target = origin == kSeekFromStart ? offset
                  : origin == kSeekFromEnd ? size_ - offset
                                           : position_ + offset;
    bool inside = target >= 0 && target <= size_;
    position_ = static_cast<int>(target < 0 ? 0 : target > size_ ? size_ : target);
    return inside;
}

bool MemoryFile::EndOfFile() {
    if (!IsOpen()) {
        last_error_ = kFileErrorNotOpen;
        return true;
    }
    return position_ == size_;
}

}  // namespace velka
