/*
 * Holds a byte string of bounded length, with or without a length prefix on the wire, in a buffer
 * of its own or as a view of the caller's memory. Nearly all changes of size go through Resize,
 * which raises an error and keeps the old length when it fails, so callers compare length_
 * afterwards. ReadFrom instead grows the buffer as bytes arrive and can stop and resume anywhere.
 * In a view capacity_ is 0 and the memory is neither freed nor wiped here.
 */
#include "security/objects/ssl_byte_vector.h"

#include <algorithm>
#include <cstring>

#include "core/allocation.h"
#include "core/records/tagged_record.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fields.h"

namespace velka {

namespace {

// Read steps: 1 and 2 the prefix, 3 the bytes.
constexpr int kReadPrefix = 1;
constexpr int kReadBytes = 3;

}  // namespace

SslByteVector::SslByteVector(std::uint32_t maximum, int prefix_width, bool wipe)
    : wipe_(wipe), max_length_(std::min(maximum, kLargestMaximum)), prefix_width_(prefix_width) {}

// The copy has its own buffer even when the source is a view. It takes over the wipe flag and the
// maximum, but its prefix is 4 bytes wide whatever the source uses.
SslByteVector::SslByteVector(const SslByteVector& source)
    : SslLoadableRecord(), wipe_(source.wipe_), max_length_(source.max_length_), prefix_width_(4) {
    Assign(source.data_, source.length_);
}

SslByteVector::~SslByteVector() {
    if (view_) return;
    FreeBuffer();
}

void SslByteVector::FreeBuffer() {
    // The whole capacity is wiped and not just length_, because shrinking leaves old bytes behind
    // the end. length_ itself is not reset here; that is up to the caller.
    if (wipe_) WipeBytes(data_, capacity_);
    Deallocate(data_);
    data_ = nullptr;
    capacity_ = 0;
}

bool SslByteVector::Reallocate(std::uint32_t new_capacity) {
    // The new buffer is made before the old one is given up, so a failure loses nothing. The new
    // capacity must be at least length_, as that many bytes are copied.
    auto* buffer = static_cast<unsigned char*>(AllocateOrNull(new_capacity));
    if (!buffer) {
        Raise(kSslClassInternal, kSslOutOfMemory);
        return false;
    }
    if (length_) std::memcpy(buffer, data_, length_);
    FreeBuffer();
    data_ = buffer;
    capacity_ = new_capacity;
    return true;
}

void SslByteVector::Resize(std::uint32_t n) {
    if (view_) {
        // The size of the memory shown is unknown, so only the maximum is checked; the caller must
        // provide room for n bytes.
        if (n > max_length_) {
            Raise(kSslClassInternal, kSslIllegalParameter);
            return;
        }
        length_ = n;
        return;
    }
    if (n == length_) return;
    if (n > max_length_) {
        Raise(kSslClassInternal, kSslIllegalParameter);
        return;
    }
    if (n > capacity_) {
        // The sum is taken in 64 bits, since n plus the growth step could wrap in 32 and give a
        // buffer smaller than n.
        const std::uint64_t wanted = std::max<std::uint64_t>(kMinimumCapacity, std::uint64_t{n} + kGrowthStep);
        if (!Reallocate(static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, 0xFFFFFFFFu)))) return;
    }
    // Bytes gained by growing are not cleared, and shrinking keeps the buffer unless the new
    // length is 0.
    length_ = n;
    if (n == 0) FreeBuffer();
}

// Sets the length of the next read of a vector without prefix. It must be called before that read
// starts, and it holds for one read only.
void SslByteVector::ExpectLength(std::uint32_t n) {
    if (n > max_length_) {
        Raise(kSslClassInternal, kSslIllegalParameter);
        return;
    }
    read_length_ = n;
    expected_ = true;
}

std::uint32_t SslByteVector::GetLength() const {
    return no_prefix_ ? length_ : length_ + static_cast<std::uint32_t>(prefix_width_);
}

const unsigned char* SslByteVector::ReadFrom(const unsigned char* input, std::uint32_t& remaining) {
    if (view_) {
        // The size of memory shown is not known: nothing is read into it.
        Raise(kSslClassInternal, kSslInternalError);
        return input;
    }
    do {
        if (read_state_ == 0) {
            if (no_prefix_) {
                // With no length announced, the read replaces as many bytes as the vector holds
                // now.
                if (!expected_) read_length_ = length_;
                expected_ = false;
                read_state_ = kReadBytes;
            } else {
                read_length_ = 0;
                read_state_ = kReadPrefix;
            }
            // The buffer is kept for the bytes to come.
            if (read_state_ == kReadBytes) length_ = 0;
        }
        if (read_state_ == kReadPrefix || read_state_ == kReadPrefix + 1) {
            input = prefix_width_ == 1
                        ? ReadUint8Field(input, remaining, read_length_, read_state_, kReadPrefix)
                        : ReadUintField(input, remaining, read_length_, read_state_, kReadPrefix, prefix_scratch_,
                                        prefix_width_);
            if (read_state_ == kReadBytes) {
                if (read_length_ > max_length_) {
                    // Nothing is allocated for a vector that cannot be.
                    Raise(kSslClassInternal, kSslIllegalParameter);
                    read_state_ = 0;
                    break;
                }
                length_ = 0;
            }
        }
        // Entered right after the prefix even when remaining is 0, so that a vector of length 0
        // completes at once.
        if (read_state_ == kReadBytes) {
            // The buffer grows with the bytes that came, doubling, so that a
            // long vector fed in small pieces is copied only a few times.
            const std::uint32_t n = std::min(remaining, read_length_ - length_);
            // Memory follows the bytes received and not the length in the prefix, so a large
            // announced length with few bytes behind it costs little.
            const std::uint32_t needed = length_ + n;
            if (needed > capacity_) {
                const std::uint64_t doubled = std::max<std::uint64_t>(std::uint64_t{capacity_} * 2, kMinimumCapacity);
                const auto grown = static_cast<std::uint32_t>(
                    std::min<std::uint64_t>(std::max<std::uint64_t>(doubled, needed), read_length_ + kGrowthStep));
                if (!Reallocate(std::max(grown, needed))) {
                    // The bytes of this piece are not consumed, and the error raised by Reallocate
                    // tells this stop from a finished read.
                    read_state_ = 0;
                    break;
                }
            }
            if (n) std::memcpy(data_ + length_, input, n);
            length_ = needed;
            input += n;
            remaining -= n;
            if (length_ == read_length_) read_state_ = 0;
        }
    } while (read_state_ != 0 && remaining > 0);
    return input;
}

unsigned char* SslByteVector::WritePrefix(unsigned char* output) const {
    return WriteUintOfSize(output, length_, prefix_width_);
}

unsigned char* SslByteVector::WriteTo(unsigned char* output) const {
    if (!no_prefix_) output = WritePrefix(output);
    return CopyOut(output);
}

bool SslByteVector::IsValid(SslAlert* alert) const {
    SslErrorPair pair;
    if (GetError(&pair)) {
        if (alert) alert->Set(pair.error_class, pair.code);
        return false;
    }
    // A failed read resets its step to 0, so a step left here means that bytes are still missing.
    if (read_state_ != 0) {
        if (alert) alert->Set(kSslClassInternal, kSslInternalError);
        return false;
    }
    return true;
}

const unsigned char* SslByteVector::Assign(const unsigned char* bytes, std::uint32_t count) {
    Resize(count);
    // An error raised earlier does not stop the copy; only a Resize that failed does, and then the
    // pointer comes back unadvanced.
    if (IsRaised() && length_ != count) return bytes;
    if (count && bytes) std::memcpy(data_, bytes, count);
    return bytes ? bytes + count : bytes;
}

void SslByteVector::Assign(const char* text) {
    const auto count = text ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
    Assign(reinterpret_cast<const unsigned char*>(text), count);
}

void SslByteVector::CopyFrom(const SslByteVector& other) {
    // The flag is taken on but never dropped, and before Assign, so that a buffer replaced there
    // is wiped too.
    if (other.wipe_) wipe_ = true;
    Assign(other.data_, other.length_);
}

bool SslByteVector::Equals(const SslByteVector& a, const SslByteVector& b) {
    return a.length_ == b.length_ && (a.length_ == 0 || std::memcmp(a.data_, b.data_, a.length_) == 0);
}

const unsigned char* SslByteVector::WriteAt(std::uint32_t offset, const unsigned char* bytes, std::uint32_t count) {
    if (offset > length_ || !bytes) return bytes;
    // The vector does not grow: with length 4, offset 3 and count 3 one byte is stored, and the
    // result is advanced by 1.
    const std::uint32_t n = std::min(count, length_ - offset);
    if (n) std::memcpy(data_ + offset, bytes, n);
    return bytes + n;
}

unsigned char* SslByteVector::ReadAt(std::uint32_t offset, unsigned char* destination, std::uint32_t count) const {
    if (offset > length_ || !destination) return destination;
    const std::uint32_t n = std::min(count, length_ - offset);
    if (n) std::memcpy(destination, data_ + offset, n);
    // The missing tail is zeroed: with length 4, offset 3 and count 3 one byte and two zeros are
    // delivered. An offset past the end writes nothing at all.
    if (count > n) std::memset(destination + n, 0, count - n);
    return destination + count;
}

std::uint32_t SslByteVector::CopyRange(std::uint32_t offset, const SslByteVector& source,
                                       std::uint32_t source_offset, std::uint32_t count) {
    if (offset > length_ || source_offset > source.length_) return 0;
    // The target bounds the count and a short source is filled up with zeros. With length 10,
    // offset 6, count 8 and 3 source bytes left, 3 are copied, 1 is zeroed and 4 is returned.
    const std::uint32_t n = std::min(count, length_ - offset);
    const std::uint32_t from_source = std::min(n, source.length_ - source_offset);
    // memmove, since source may be this same vector with overlapping ranges.
    if (from_source) std::memmove(data_ + offset, source.data_ + source_offset, from_source);
    if (n > from_source) std::memset(data_ + offset + from_source, 0, n - from_source);
    return n;
}

unsigned char* SslByteVector::CopyOut(unsigned char* destination) const {
    if (length_) std::memcpy(destination, data_, length_);
    return destination + length_;
}

void SslByteVector::Fill(unsigned char byte) {
    // Covers the spare capacity as well as the content, and does nothing in a view, whose
    // capacity_ is 0.
    if (data_ && capacity_) std::memset(data_, byte, capacity_);
}

void SslByteVector::Concat(const SslByteVector& a, const SslByteVector& b) {
    const std::uint64_t total = std::uint64_t{a.length_} + b.length_;
    if (total > max_length_) {
        Raise(kSslClassInternal, kSslIllegalParameter);
        return;
    }
    // a or b may be this vector: take the bytes before the buffer changes.
    SslVector32 first(a);
    SslVector32 second(b);
    Resize(static_cast<std::uint32_t>(total));
    if (length_ != total) return;
    std::memcpy(data_, first.data_, first.length_);
    if (second.length_) std::memcpy(data_ + first.length_, second.data_, second.length_);
}

void SslByteVector::Append(const unsigned char* bytes, std::uint32_t count) {
    if (!bytes || count == 0) return;
    const std::uint32_t old_length = length_;
    if (std::uint64_t{old_length} + count > max_length_) {
        Raise(kSslClassInternal, kSslIllegalParameter);
        return;
    }
    // The bytes may lie inside this vector's own buffer.
    const bool own = data_ && bytes >= data_ && bytes < data_ + capacity_;
    // Resize may move the buffer and free the old one, so a source inside it is kept as an offset
    // and found again afterwards.
    const std::uint32_t own_offset = own ? static_cast<std::uint32_t>(bytes - data_) : 0;
    Resize(old_length + count);
    if (length_ != old_length + count) return;
    std::memmove(data_ + old_length, own ? data_ + own_offset : bytes, count);
}

void SslByteVector::Append(const char* text) {
    if (!text) return;
    Append(reinterpret_cast<const unsigned char*>(text), static_cast<std::uint32_t>(std::strlen(text)));
}

void SslByteVector::SetView(unsigned char* memory) {
    if (view_) {
        if (memory) {
            // A view moved to other memory keeps its length.
            data_ = memory;
            return;
        }
        // The view ends with an own, empty buffer.
        view_ = false;
        data_ = nullptr;
        capacity_ = 0;
        length_ = 0;
        return;
    }
    if (!memory) return;
    // length_ stays as it was, so the memory must hold at least that many bytes until Resize
    // changes it.
    FreeBuffer();
    data_ = memory;
    view_ = true;
}

bool SslByteVector::LoadFromTaggedRecord(TaggedRecord* record, SslAlert* alert) {
    if (!record) {
        RaiseWithAlert(kSslClassInternal, kSslInternalError, alert);
        return false;
    }
    Resize(record->PayloadLength());
    // If Resize failed the lengths differ, nothing is read, and the error it raised makes IsValid
    // refuse below.
    if (length_ == record->PayloadLength() && length_) {
        std::uint32_t count = length_;
        if (!record->ReadBytes(data_, &count) || count != length_) Raise(kSslClassInternal, kSslInternalError);
    }
    if (!IsValid(alert)) {
        // No partly filled content is left behind after a failure.
        Resize(0);
        return false;
    }
    return true;
}

void SslByteVector::SaveToTaggedRecord(TaggedRecord* record) const {
    // An empty vector adds nothing to the record.
    if (record && length_) (void)record->AddBytes(data_, length_);
}

}  // namespace velka
