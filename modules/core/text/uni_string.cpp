/*
 * Keeps a growable UTF-16 text whose capacity is tracked beside the inherited pointer. Setters
 * measure the source, call Grow and then write the units and the terminator; appending and
 * inserting all end in Splice. Failures come back as negative statuses, and the OrThrow forms turn
 * them into exceptions and answer the string for chaining. Code that replaces or frees the block
 * has to update the capacity with it, since Grow trusts that number when it decides whether to
 * allocate.
 */
#include "core/text/uni_string.h"

#include <cstring>

#include "core/status.h"
#include "core/text/byte_text.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "core/text/text_units.h"
#include "core/text/utf8_codec.h"

namespace velka {

void UniString::Empty() {
    // Named through the base because Free is deleted in this class; the capacity is reset with it
    // so that the two stay in step.
    UniText::Free();
    capacity_ = 0;
}

// The new block is complete before the old one is released, so running out of memory leaves text
// and capacity as they were. A null string comes out with an empty, terminated text, which Splice
// relies on.
int UniString::Grow(int n) {
    if (text_ && capacity_ >= n) return kStatusOk;
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(n) + 1);
    if (!block) return kStatusOutOfMemory;
    int kept = 0;
    if (text_) {
        while (kept < capacity_ && kept < n && text_[kept]) ++kept;
        std::memcpy(block, text_, static_cast<std::size_t>(kept) * sizeof(char16_t));
    }
    block[kept] = 0;
    Deallocate(text_);
    text_ = block;
    capacity_ = n;
    return kStatusOk;
}

// The old text is still in the block, so a caller that overwrites it must put its own terminator,
// at index n at the latest.
char16_t* UniString::Reserve(int n) {
    return Grow(n) < 0 ? nullptr : text_;
}

char16_t* UniString::ReserveOrThrow(int n) {
    ThrowIfFailed(Grow(n));
    return text_;
}

void UniString::Wipe() {
    // The size comes from the capacity, so this has to run before the capacity is set to 0. That 0
    // then makes a later Grow to 1 or more take a new block and copy nothing from this one.
    if (text_) std::memset(text_, 0, (static_cast<std::size_t>(capacity_) + 1) * sizeof(char16_t));
    capacity_ = 0;
}

int UniString::Set(const UniText& other) {
    if (&other == this) return kStatusOk;
    return SetTextN(other.Text(), -1);
}

UniString& UniString::SetOrThrow(const UniText& other) {
    ThrowIfFailed(Set(other));
    return *this;
}

int UniString::SetText(const char16_t* text) {
    return SetTextN(text, -1);
}

UniString& UniString::SetTextOrThrow(const char16_t* text) {
    ThrowIfFailed(SetText(text));
    return *this;
}

// Copies exactly n units when n is given, without stopping at a 0 unit. For "abc" it asks Grow for
// 4, which makes a new block of 5 units.
int UniString::SetTextN(const char16_t* text, int n) {
    if (!text) {
        Empty();
        return kStatusOk;
    }
    if (n < 0) n = UniLength(text);
    // A source inside the own block needs no growth (it is no longer than the
    // capacity), so the move below reads it before anything is freed.
    VELKA_RETURN_IF_FAILED(Grow(n + 1));
    // The ranges may overlap, as when a string is set to its own tail, so memcpy would not do.
    std::memmove(text_, text, static_cast<std::size_t>(n) * sizeof(char16_t));
    text_[n] = 0;
    return kStatusOk;
}

UniString& UniString::SetTextNOrThrow(const char16_t* text, int n) {
    ThrowIfFailed(SetTextN(text, n));
    return *this;
}

int UniString::SetLatin1(const char* bytes) {
    return SetLatin1N(bytes, -1);
}

UniString& UniString::SetLatin1OrThrow(const char* bytes) {
    ThrowIfFailed(SetLatin1(bytes));
    return *this;
}

int UniString::SetLatin1N(const char* bytes, int n) {
    if (!bytes) {
        Empty();
        return kStatusOk;
    }
    if (n < 0) n = CStringLength(bytes);
    VELKA_RETURN_IF_FAILED(Grow(n + 1));
    int i = 0;
    // The block is sized for n bytes, but a 0 byte ends the text sooner.
    for (; i < n && bytes[i]; ++i) text_[i] = static_cast<unsigned char>(bytes[i]);
    text_[i] = 0;
    return kStatusOk;
}

UniString& UniString::SetLatin1NOrThrow(const char* bytes, int n) {
    ThrowIfFailed(SetLatin1N(bytes, n));
    return *this;
}

int UniString::SetBytes(const ByteText& bytes) {
    return SetLatin1N(bytes.Text(), -1);
}

UniString& UniString::SetBytesOrThrow(const ByteText& bytes) {
    ThrowIfFailed(SetBytes(bytes));
    return *this;
}

int UniString::SetUtf8(const char* bytes, int n) {
    if (!bytes || n == 0) {
        Empty();
        return kStatusOk;
    }
    if (n < 0) n = CStringLength(bytes);
    // The first pass has no output and only counts the units, which sizes the block; the second
    // decodes the same bytes into it.
    int units = DecodeUtf8(bytes, n, nullptr);
    VELKA_RETURN_IF_FAILED(Grow(units + 1));
    DecodeUtf8(bytes, n, text_);
    text_[units] = 0;
    return kStatusOk;
}

UniString& UniString::SetUtf8OrThrow(const char* bytes, int n) {
    ThrowIfFailed(SetUtf8(bytes, n));
    return *this;
}

int UniString::SetConcat4(const UniText& a, const UniText& b, const UniText& c, const UniText& d) {
    const UniText* parts[] = {&a, &b, &c, &d};
    int total = 0;
    for (const UniText* part : parts) total += part->Length();
    // Built in a new block so that a part may be this string itself.
    int capacity = total + 1;
    // For lengths 2, 0, 1 and 0 the total is 3, the capacity 4 and the block 5 units, the same
    // spare unit the setters leave.
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(capacity) + 1);
    if (!block) return kStatusOutOfMemory;
    int at = 0;
    for (const UniText* part : parts) {
        int length = part->Length();
        if (length) std::memcpy(block + at, part->Text(), static_cast<std::size_t>(length) * sizeof(char16_t));
        at += length;
    }
    block[at] = 0;
    // The old block goes only after all parts are copied, since one of them may live in it; a
    // failed allocation above has changed nothing.
    Empty();
    text_ = block;
    capacity_ = capacity;
    return kStatusOk;
}

// Opens a gap of count units at index and fills it; the Append and Insert functions lead here. An
// index outside 0 to the length is taken as the end.
int UniString::Splice(int index, const char16_t* units, int count) {
    // Grow could free the source and the move below could shift it, so units from the own block
    // are copied out first. The repeated call then reads from the copy.
    if (text_units::LiesInside(units, text_, capacity_ + 1)) {
        UniText copy;
        VELKA_RETURN_IF_FAILED(copy.SetText(units, count));
        return Splice(index, copy.Text(), count);
    }
    int length = Length();
    if (index < 0 || index > length) index = length;
    VELKA_RETURN_IF_FAILED(Grow(length + count + 1));
    // The move takes the terminator along. Inserting "cd" at 2 in "abef" moves three units, "ef"
    // and the 0, from index 2 to 4, and the gap then takes "cd".
    std::memmove(text_ + index + count, text_ + index,
                 static_cast<std::size_t>(length - index + 1) * sizeof(char16_t));
    if (count) std::memcpy(text_ + index, units, static_cast<std::size_t>(count) * sizeof(char16_t));
    return kStatusOk;
}

int UniString::Append(const UniText& other) {
    if (!other.Text()) return kStatusOk;
    return Splice(Length(), other.Text(), other.Length());
}

UniString& UniString::AppendOrThrow(const UniText& other) {
    ThrowIfFailed(Append(other));
    return *this;
}

int UniString::AppendText(const char16_t* text, int n) {
    return InsertText(Length(), text, n);
}

UniString& UniString::AppendTextOrThrow(const char16_t* text, int n) {
    ThrowIfFailed(AppendText(text, n));
    return *this;
}

int UniString::AppendLatin1(const char* bytes, int n) {
    return InsertLatin1(Length(), bytes, n);
}

UniString& UniString::AppendLatin1OrThrow(const char* bytes, int n) {
    ThrowIfFailed(AppendLatin1(bytes, n));
    return *this;
}

int UniString::Insert(int index, const UniText& other) {
    if (!other.Text()) return kStatusOk;
    return Splice(index, other.Text(), other.Length());
}

int UniString::InsertText(int index, const char16_t* text, int n) {
    if (!text) return kStatusOk;
    return Splice(index, text, n < 0 ? UniLength(text) : n);
}

int UniString::InsertLatin1(int index, const char* bytes, int n) {
    // The bytes are widened in a temporary, so a failure there returns before this string is
    // touched.
    UniText widened;
    VELKA_RETURN_IF_FAILED(widened.SetLatin1(bytes, n));
    return Insert(index, widened);
}

}  // namespace velka
