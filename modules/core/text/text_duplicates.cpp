/*
 * Makes and replaces heap copies of 8-bit and 16-bit texts, with one template serving both widths.
 * CopyOf allocates and terminates a block; Duplicate, Trimmed and the Set helpers decide what
 * length to give it. Each Set form builds its copy first and then calls Replace, which frees the
 * old text and stores the new one. Concat measures its parts, allocates once and lets AppendParts
 * fill the block, the same routine that serves the caller-supplied buffers.
 */
#include "core/text/text_duplicates.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/system_casing.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "core/text/text_units.h"

namespace velka {

namespace {

// A new terminated copy of length units of text (null text: empty).
template <typename Char>
Char* CopyOf(const Char* text, int length) {
    Char* copy = TryAllocateArray<Char>(static_cast<std::size_t>(length) + 1);
    if (!copy) return nullptr;
    // With length 0 the text may be null, and memcpy must not be given a null pointer.
    if (length) std::memcpy(copy, text, static_cast<std::size_t>(length) * sizeof(Char));
    copy[length] = 0;
    return copy;
}

template <typename Char>
Char* Duplicate(const Char* text) {
    return text ? CopyOf(text, text_units::Length(text)) : nullptr;
}

// Keeps a running end, so the buffer is scanned only once. It cannot check the room: the buffer
// must hold the old text, all parts and a terminator. Null parts rely on text_units::Length
// answering 0 for them.
template <typename Char>
Char* AppendParts(Char* buffer, std::initializer_list<const Char*> parts) {
    if (!buffer) return nullptr;
    Char* end = buffer + text_units::Length(buffer);
    for (const Char* part : parts) {
        int length = text_units::Length(part);
        if (length) std::memcpy(end, part, static_cast<std::size_t>(length) * sizeof(Char));
        end += length;
    }
    *end = 0;
    return buffer;
}

template <typename Char>
Char* Concat(std::initializer_list<const Char*> parts) {
    int total = 0;
    for (const Char* part : parts) total += text_units::Length(part);
    Char* copy = TryAllocateArray<Char>(static_cast<std::size_t>(total) + 1);
    if (!copy) return nullptr;
    // AppendParts looks for the end of the existing text, so the fresh block must first be an
    // empty one.
    copy[0] = 0;
    return AppendParts(copy, parts);
}

// Narrows the range [start, end) from both sides before copying: "  a b " has length 6, start
// moves to 2 and end to 5, so 3 characters are copied and the inner space stays. For an all-white
// text start meets end, and CopyOf makes an empty text.
template <typename Char>
Char* Trimmed(const Char* text) {
    if (!text) return nullptr;
    auto is_space = [](Char c) {
        return SystemIsSpace(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(c)));
    };
    int start = 0;
    int end = text_units::Length(text);
    while (start < end && is_space(text[start])) ++start;
    while (end > start && is_space(text[end - 1])) --end;
    return CopyOf(text + start, end - start);
}

// Replaces *pointer by copy, which is null only on failure when wanted.
template <typename Char>
int Replace(Char** pointer, Char* copy, bool wanted) {
    // The copy was made before this call, so the source may lie inside the old text. On failure
    // the old text is gone too and the pointer becomes null.
    Deallocate(*pointer);
    *pointer = copy;
    // A null copy is a failure only if one was wanted; otherwise null is the proper result.
    return (wanted && !copy) ? kStatusOutOfMemory : kStatusOk;
}

// Copies exactly n characters without stopping at a 0, so the text must really hold n of them.
template <typename Char>
int SetCopyN(Char** pointer, const Char* text, int n) {
    bool wanted = text && n > 0;
    return Replace(pointer, wanted ? CopyOf(text, n) : nullptr, wanted);
}

template <typename Char>
int SetCounted(Char** pointer, const Char* text, int* length) {
    int count = text_units::Length(text);
    // The length is stored before the copy is checked, so it is set even when the answer is -2.
    if (length) *length = count;
    return Replace(pointer, CopyOf(text, count), true);
}

}  // namespace

char16_t* DuplicateText(const char16_t* text) {
    return Duplicate(text);
}

char16_t* DuplicateTextCopy(const char16_t* text) {
    return Duplicate(text);
}

char* DuplicateText8(const char* text) {
    return Duplicate(text);
}

// Unlike SetDuplicateN, this stops reading at a 0 unit. "ab" with n = 4 allocates 5 units: a, b
// and three zeros. A negative n acts as 0 and gives an empty text.
char16_t* DuplicateTextN(const char16_t* text, int n) {
    if (!text) return nullptr;
    if (n < 0) n = 0;
    char16_t* copy = TryAllocateArray<char16_t>(static_cast<std::size_t>(n) + 1);
    if (!copy) return nullptr;
    int i = 0;
    for (; i < n && text[i]; ++i) copy[i] = text[i];
    for (; i <= n; ++i) copy[i] = 0;
    return copy;
}

char* DuplicateText8OrEmpty(const char* text) {
    return CopyOf(text, CStringLength(text));
}

char16_t* DuplicateTrimmed(const char16_t* text) {
    return Trimmed(text);
}

char* DuplicateTrimmed8(const char* text) {
    return Trimmed(text);
}

char16_t* ConcatTexts(const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d,
                      const char16_t* e) {
    return Concat({a, b, c, d, e});
}

char* ConcatTexts8(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f,
                   const char* g) {
    return Concat({a, b, c, d, e, f, g});
}

int SetDuplicate(char16_t** pointer, const char16_t* text) {
    return Replace(pointer, Duplicate(text), text != nullptr);
}

int SetDuplicateField(char16_t** field, const char16_t* text) {
    return SetDuplicate(field, text);
}

int SetDuplicate8(char** pointer, const char* text) {
    return Replace(pointer, Duplicate(text), text != nullptr);
}

int SetDuplicateN(char16_t** pointer, const char16_t* text, int n) {
    return SetCopyN(pointer, text, n);
}

int SetDuplicate8N(char** pointer, const char* text, int n) {
    return SetCopyN(pointer, text, n);
}

int SetDuplicateCounted(char16_t** pointer, const char16_t* text, int* length) {
    return SetCounted(pointer, text, length);
}

int SetDuplicate8Counted(char** pointer, const char* text, int* length) {
    return SetCounted(pointer, text, length);
}

int SetWidenedDuplicate(char16_t** pointer, const char* text) {
    char16_t* copy = nullptr;
    if (text) {
        int length = CStringLength(text);
        copy = TryAllocateArray<char16_t>(static_cast<std::size_t>(length) + 1);
        if (copy) {
            // Running up to and including length copies the terminator as well. The unsigned cast
            // turns byte 0xE9 into unit 0x00E9.
            for (int i = 0; i <= length; ++i) copy[i] = static_cast<unsigned char>(text[i]);
        }
    }
    return Replace(pointer, copy, text != nullptr);
}

char16_t* AppendTexts(char16_t* buffer, const char16_t* a, const char16_t* b, const char16_t* c,
                      const char16_t* d, const char16_t* e, const char16_t* f, const char16_t* g) {
    return AppendParts(buffer, {a, b, c, d, e, f, g});
}

char* AppendTexts8(char* buffer, const char* a, const char* b, const char* c, const char* d, const char* e,
                   const char* f, const char* g) {
    return AppendParts(buffer, {a, b, c, d, e, f, g});
}

char* AppendThreeTexts8(char* buffer, const char* a, const char* b, const char* c) {
    return AppendParts(buffer, {a, b, c});
}

// Writing starts on the old terminator. The buffer's size is not known here, so the caller must
// leave room for the whole formatted output, and no argument may point into the buffer, because
// vsprintf does not allow overlap.
char* AppendFormat8(char* buffer, const char* format, ...) {
    if (!buffer) return nullptr;
    va_list args;
    va_start(args, format);
    std::vsprintf(buffer + std::strlen(buffer), format, args);
    va_end(args);
    return buffer;
}

}  // namespace velka
