/*
 * Grows a terminated UTF-16 text in one owned heap block. The append methods find the end with
 * Length, ask Expand for room including the terminator, and only then write, so a failed
 * allocation leaves text and length untouched. Every append also updates length_, but Length
 * trusts that field only while kTrackLength is set; otherwise it scans the storage. The OrThrow
 * forms pass the same status to ThrowIfFailed.
 */
#include "core/text/text_buffer.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "core/status.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"

namespace velka {

namespace {

constexpr std::uint32_t kGranule = 16;

}  // namespace

TextBuffer::~TextBuffer() {
    Deallocate(storage_);
}

bool TextBuffer::SetFlag(std::uint32_t flag, bool on) {
    bool was = (flags_ & flag) != 0;
    flags_ = on ? (flags_ | flag) : (flags_ & ~flag);
    return was;
}

bool TextBuffer::SetDoubling(bool on) {
    return SetFlag(kDoubling, on);
}

bool TextBuffer::SetTrackLength(bool on) {
    return SetFlag(kTrackLength, on);
}

std::uint32_t TextBuffer::Length() const {
    if (!storage_) return 0;
    if (flags_ & kTrackLength) return length_;
    return static_cast<std::uint32_t>(UniLength(storage_));
}

// Rounds the request up to whole granules: n = 17 gives 32 units. With doubling on and a capacity
// of 64, n = 70 is first raised to 128. The 64-bit sum cannot overflow before the limit check, and
// that limit lets the result fit capacity_.
int TextBuffer::Expand(std::uint32_t n) {
    if (storage_ && capacity_ >= n) return kStatusOk;
    std::uint64_t request = n;
    if ((flags_ & kDoubling) && request < 2ull * capacity_) request = 2ull * capacity_;
    request = (request + kGranule - 1) / kGranule * kGranule;
    if (request == 0) request = kGranule;
    if (request > 0x7FFFFFFF) return kStatusOutOfMemory;
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(request));
    if (!block) return kStatusOutOfMemory;
    std::uint32_t kept = 0;
    if (storage_) {
        while (kept < capacity_ && kept + 1 < request && storage_[kept]) ++kept;
        std::memcpy(block, storage_, kept * sizeof(char16_t));
    }
    // The copy above stops at the first 0 and leaves out the terminator, so it is written here,
    // also for a first, empty block.
    block[kept] = 0;
    Deallocate(storage_);
    storage_ = block;
    capacity_ = static_cast<std::uint32_t>(request);
    return kStatusOk;
}

int TextBuffer::Reserve(std::uint32_t n) {
    return Expand(n ? n : 1);
}

void TextBuffer::ReserveOrThrow(std::uint32_t n) {
    ThrowIfFailed(Reserve(n));
}

int TextBuffer::AppendChar(char16_t unit) {
    std::uint32_t end = Length();
    VELKA_RETURN_IF_FAILED(Expand(end + 2));
    storage_[end] = unit;
    storage_[end + 1] = 0;
    ++length_;
    return kStatusOk;
}

// Counts the units before growing, so one Expand call is enough. The text must not lie in this
// buffer's own storage, since Expand may release that block before the copy.
template <typename Char>
int TextBuffer::AppendUnits(const Char* text, int n) {
    if (!text) return kStatusOk;
    std::uint32_t count = 0;
    while ((n < 0 || count < static_cast<std::uint32_t>(n)) && text[count]) ++count;
    std::uint32_t end = Length();
    VELKA_RETURN_IF_FAILED(Expand(end + count + 1));
    for (std::uint32_t i = 0; i < count; ++i) {
        // The unsigned step keeps bytes from 0x80 up at their own value instead of sign-extending
        // them.
        storage_[end + i] = static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
    }
    storage_[end + count] = 0;
    length_ += count;
    return kStatusOk;
}

int TextBuffer::Append(const char16_t* text, int n) {
    return AppendUnits(text, n);
}

void TextBuffer::AppendOrThrow(const char16_t* text, int n) {
    ThrowIfFailed(Append(text, n));
}

int TextBuffer::AppendLatin1(const char* bytes, int n) {
    return AppendUnits(bytes, n);
}

void TextBuffer::AppendLatin1OrThrow(const char* bytes, int n) {
    ThrowIfFailed(AppendLatin1(bytes, n));
}

int TextBuffer::AppendUnsigned(std::uint32_t number) {
    // A 32-bit number has at most 10 digits, so 16 bytes always suffice.
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%u", number);
    if (length <= 0) return kStatusOutOfMemory;
    return AppendLatin1(digits, length);
}

void TextBuffer::Clear() {
    if (storage_) storage_[0] = 0;
    length_ = 0;
    // Only the two bits defined by the class are cleared; the owner's bits survive.
    flags_ &= ~(kDoubling | kTrackLength);
}

void TextBuffer::FreeStorage() {
    Deallocate(storage_);
    storage_ = nullptr;
    length_ = 0;
    capacity_ = 0;
    flags_ &= ~(kDoubling | kTrackLength);
}

}  // namespace velka
