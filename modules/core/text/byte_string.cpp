/*
 * Adds a recorded capacity to the block that ByteText owns, so that text can be replaced or
 * extended without a new allocation each time. Setters and appends go through Grow, which carries
 * the old text into a larger block, while SetParts builds its own block and swaps it in. Grow
 * relies on size_ to decide whether the block is big enough, so code that replaces or gives up the
 * block must change size_ with it. The OrThrow forms run the plain form and throw its failure.
 */
#include "core/text/byte_string.h"

#include <cstring>

#include "core/status.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "core/text/text_units.h"

namespace velka {

void ByteString::Empty() {
    // Qualified because this class deletes its own Free, which would leave size_ behind.
    ByteText::Free();
    size_ = 0;
}

// The caller must free the block. With size_ back at 0, the next Grow allocates anew.
char* ByteString::ReleaseBlock() {
    char* block = text_;
    text_ = nullptr;
    size_ = 0;
    return block;
}

int ByteString::Grow(int n) {
    // After Wipe the size is 0, so a request for a byte or more gets a new block and the zeroed
    // one is freed below.
    if (text_ && size_ >= n) return kStatusOk;
    char* block = TryAllocateArray<char>(static_cast<std::size_t>(n > 0 ? n : 1));
    if (!block) return kStatusOutOfMemory;
    // The text is copied up to its terminator, within the old size and with room for a new
    // terminator. Growing a 4-byte block holding "abc" to 10 copies 3 bytes and writes the 0 at
    // index 3.
    int kept = 0;
    if (text_) {
        while (kept < size_ && kept < n - 1 && text_[kept]) ++kept;
        std::memcpy(block, text_, static_cast<std::size_t>(kept));
    }
    block[kept] = 0;
    Deallocate(text_);
    text_ = block;
    size_ = n > 0 ? n : 1;
    return kStatusOk;
}

char* ByteString::Reserve(int n) {
    // Null means failure only: even for n = 0 a string without storage gets one byte.
    return Grow(n) < 0 ? nullptr : text_;
}

char* ByteString::ReserveOrThrow(int n) {
    ThrowIfFailed(Grow(n));
    return text_;
}

void ByteString::Wipe() {
    if (text_) std::memset(text_, 0, static_cast<std::size_t>(size_));
    size_ = 0;
}

int ByteString::Set(const ByteText& other) {
    if (&other == this) return kStatusOk;
    return SetText(other.Text());
}

int ByteString::SetText(const char* bytes, int n) {
    if (!bytes) {
        Empty();
        return kStatusOk;
    }
    if (n < 0) n = CStringLength(bytes);
    VELKA_RETURN_IF_FAILED(Grow(n + 1));
    std::memmove(text_, bytes, static_cast<std::size_t>(n));
    text_[n] = 0;
    return kStatusOk;
}

ByteString& ByteString::SetTextOrThrow(const char* bytes, int n) {
    ThrowIfFailed(SetText(bytes, n));
    return *this;
}

int ByteString::SetNarrowed(const char16_t* text, int n) {
    if (!text) {
        Empty();
        return kStatusOk;
    }
    if (n < 0) n = UniLength(text);
    VELKA_RETURN_IF_FAILED(Grow(n + 1));
    // A unit above 0xFF loses its high byte: 0x20AC is stored as 0xAC.
    for (int i = 0; i < n; ++i) text_[i] = static_cast<char>(text[i] & 0xFF);
    text_[n] = 0;
    return kStatusOk;
}

ByteString& ByteString::SetNarrowedOrThrow(const char16_t* text, int n) {
    ThrowIfFailed(SetNarrowed(text, n));
    return *this;
}

int ByteString::SetParts(const ByteText* const* parts, int count) {
    int total = 0;
    // Lengths of 3, 0, 2 and 1 make a total of 6 and a block of 7 bytes.
    for (int i = 0; i < count; ++i) total += parts[i]->Length();
    // Built in a new block so that a part may be this string itself.
    char* block = TryAllocateArray<char>(static_cast<std::size_t>(total) + 1);
    if (!block) return kStatusOutOfMemory;
    int at = 0;
    for (int i = 0; i < count; ++i) {
        int length = parts[i]->Length();
        if (length) std::memcpy(block + at, parts[i]->Text(), static_cast<std::size_t>(length));
        at += length;
    }
    block[at] = 0;
    // The old block goes only after the copying, since a part may have pointed into it; a failed
    // allocation has returned before this.
    Empty();
    text_ = block;
    size_ = total + 1;
    return kStatusOk;
}

int ByteString::SetConcat4(const ByteText& a, const ByteText& b, const ByteText& c, const ByteText& d) {
    const ByteText* parts[] = {&a, &b, &c, &d};
    return SetParts(parts, 4);
}

int ByteString::SetConcat8(const ByteText& a, const ByteText& b, const ByteText& c, const ByteText& d,
                           const ByteText& e, const ByteText& f, const ByteText& g, const ByteText& h) {
    const ByteText* parts[] = {&a, &b, &c, &d, &e, &f, &g, &h};
    return SetParts(parts, 8);
}

int ByteString::Append(const ByteText& other) {
    if (!other.Text()) return kStatusOk;
    return AppendText(other.Text(), other.Length());
}

ByteString& ByteString::AppendOrThrow(const ByteText& other) {
    ThrowIfFailed(Append(other));
    return *this;
}

int ByteString::AppendText(const char* bytes, int n) {
    if (!bytes) return kStatusOk;
    if (n < 0) n = CStringLength(bytes);
    // Grow may free the block the source lies in, so such a source is copied first. The copy lies
    // outside the storage, so the call repeats only once: "ab" appended to itself grows to 5 bytes
    // and gives "abab".
    if (text_units::LiesInside(bytes, text_, size_)) {
        ByteText copy;
        VELKA_RETURN_IF_FAILED(copy.SetText(bytes, n));
        return AppendText(copy.Text(), n);
    }
    int length = Length();
    VELKA_RETURN_IF_FAILED(Grow(length + n + 1));
    std::memcpy(text_ + length, bytes, static_cast<std::size_t>(n));
    text_[length + n] = 0;
    return kStatusOk;
}

ByteString& ByteString::AppendTextOrThrow(const char* bytes, int n) {
    ThrowIfFailed(AppendText(bytes, n));
    return *this;
}

}  // namespace velka
