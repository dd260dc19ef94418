#include "ecmascript/values/string_value.h"

#include <algorithm>
#include <cstring>

#include "ecmascript/gc/garbage_collector.h"
#include "ecmascript/values/interned_name.h"
#include "ecmascript/values/shared_strings.h"

namespace velka {

namespace {

// Buffers whose growth would come near the block-size limit grow by a fixed
// step instead of doubling.
constexpr uint64_t kDoublingLimit = 0x7FFFFF;
constexpr uint32_t kFixedGrowth = 1001;

CharBuffer* NewBuffer(uint32_t capacity) {
    size_t size = sizeof(CharBuffer) + static_cast<size_t>(capacity) * sizeof(char16_t);
    auto* buffer = static_cast<CharBuffer*>(AllocateCell(size, CellType::kLeaf));
    buffer->capacity = capacity;
    buffer->used = 0;
    return buffer;
}

StringValue* NewStringOver(CharBuffer* buffer, uint32_t start, uint32_t length) {
    auto* string = static_cast<StringValue*>(AllocateCell(sizeof(StringValue), CellType::kString));
    string->buffer = buffer;
    string->start = start;
    string->length = length;
    return string;
}

uint32_t TerminatedLength(const char16_t* chars) {
    uint32_t length = 0;
    while (chars[length]) ++length;
    return length;
}

bool EndsItsBuffer(const StringValue* string) {
    return string->start + string->length == string->buffer->used;
}

// Whether count more characters fit behind the string in its buffer (the
// terminator's place kept): true when the string ends the characters in use.
bool HasRoomBehind(const StringValue* string, uint32_t count) {
    const CharBuffer* buffer = string->buffer;
    return EndsItsBuffer(string) && static_cast<uint64_t>(buffer->used) + count + 1 <= buffer->capacity;
}

// A new buffer for a string of `length` characters that grows to `needed`:
// twice the length while that stays well below the block-size limit.
CharBuffer* NewGrownBuffer(uint32_t length, uint64_t needed) {
    uint64_t capacity = std::max<uint64_t>(needed, 2ull * length) + 1;
    if (2 * (capacity + 50) > kDoublingLimit) capacity = needed + kFixedGrowth;
    if (capacity > UINT32_MAX / 2) RaiseAllocationFailure(SIZE_MAX / 2);
    return NewBuffer(static_cast<uint32_t>(capacity));
}

// Makes room for count more characters at the end of the string: in place
// when the string ends its buffer and it has room, else in a new buffer
// that holds the string from its start. Answers where to write.
char16_t* OpenRoom(StringValue* string, uint32_t count) {
    CharBuffer* buffer = string->buffer;
    if (HasRoomBehind(string, count)) return buffer->Chars() + buffer->used;
    CharBuffer* grown = NewGrownBuffer(string->length, static_cast<uint64_t>(string->length) + count);
    if (string->length) {
        std::memcpy(grown->Chars(), StringChars(string), string->length * sizeof(char16_t));
    }
    grown->used = string->length;
    string->buffer = grown;
    string->start = 0;
    return grown->Chars() + grown->used;
}

void Grow(StringValue* string, uint32_t count) {
    string->buffer->used += count;
    string->length += count;
}

}  // namespace

StringValue* NewString(const char16_t* chars, int count) {
    uint32_t length = count < 0 ? TerminatedLength(chars) : static_cast<uint32_t>(count);
    StringValue* string = NewStringOfLength(length);
    if (length) std::memcpy(string->buffer->Chars(), chars, length * sizeof(char16_t));
    return string;
}

StringValue* NewAsciiString(const char* text, int count) {
    uint32_t length = count < 0 ? static_cast<uint32_t>(std::strlen(text)) : static_cast<uint32_t>(count);
    StringValue* string = NewStringOfLength(length);
    char16_t* chars = string->buffer->Chars();
    for (uint32_t i = 0; i < length; ++i) chars[i] = static_cast<unsigned char>(text[i]);
    return string;
}

StringValue* NewStringOfLength(uint32_t n) {
    if (n >= UINT32_MAX / 2) RaiseAllocationFailure(SIZE_MAX / 2);
    CharBuffer* buffer = NewBuffer(n + 1);
    buffer->used = n;
    return NewStringOver(buffer, 0, n);
}

StringValue* Substring(const StringValue* string, int start, int length) {
    uint32_t offset = start < 0 ? 0 : static_cast<uint32_t>(start);
    uint32_t count = length < 0 ? string->length : static_cast<uint32_t>(length);
    return NewStringOver(string->buffer, string->start + offset, count);
}

StringValue* StringFromName(const InternedName* name) {
    if (name->length == 1) return CharacterString(name->Chars()[0]);
    return NewString(name->Chars(), static_cast<int>(name->length));
}

char16_t* GetChars(StringValue* string) {
    if (EndsItsBuffer(string)) {
        string->buffer->Chars()[string->buffer->used] = 0;
    } else {
        char16_t* end = OpenRoom(string, 1);
        *end = 0;
    }
    return string->buffer->Chars() + string->start;
}

StringValue* AppendChars(StringValue* string, const char16_t* chars, int count) {
    uint32_t n = count < 0 ? TerminatedLength(chars) : static_cast<uint32_t>(count);
    char16_t* at = OpenRoom(string, n);
    if (n) std::memmove(at, chars, n * sizeof(char16_t));
    Grow(string, n);
    return string;
}

StringValue* AppendAscii(StringValue* string, const char* text, int count) {
    uint32_t n = count < 0 ? static_cast<uint32_t>(std::strlen(text)) : static_cast<uint32_t>(count);
    char16_t* at = OpenRoom(string, n);
    for (uint32_t i = 0; i < n; ++i) at[i] = static_cast<unsigned char>(text[i]);
    Grow(string, n);
    return string;
}

StringValue* AppendString(StringValue* string, const StringValue* other, int count) {
    uint32_t n = count < 0 ? other->length : std::min(static_cast<uint32_t>(count), other->length);
    // Appending a string to itself: the source may move with the buffer.
    const StringValue source = *other;
    char16_t* at = OpenRoom(string, n);
    if (n) std::memmove(at, StringChars(&source), n * sizeof(char16_t));
    Grow(string, n);
    return string;
}

StringValue* ConcatStrings(StringValue* left, StringValue* right) {
    if (right->length == 0) return left;
    if (left->length == 0) return right;
    uint32_t count = right->length;
    uint64_t length = static_cast<uint64_t>(left->length) + count;
    CharBuffer* buffer = left->buffer;
    uint32_t start = left->start;
    if (HasRoomBehind(left, count)) {
        // The characters behind left are no one's yet: every string over
        // this buffer ends at or before buffer->used.
        std::memcpy(buffer->Chars() + buffer->used, StringChars(right), count * sizeof(char16_t));
        buffer->used += count;
    } else {
        CharBuffer* grown = NewGrownBuffer(left->length, length);
        std::memcpy(grown->Chars(), StringChars(left), left->length * sizeof(char16_t));
        std::memcpy(grown->Chars() + left->length, StringChars(right), count * sizeof(char16_t));
        grown->used = static_cast<uint32_t>(length);
        buffer = grown;
        start = 0;
    }
    return NewStringOver(buffer, start, static_cast<uint32_t>(length));
}

int CompareStrings(const StringValue* a, const StringValue* b) {
    const char16_t* first = StringChars(a);
    const char16_t* second = StringChars(b);
    uint32_t shorter = std::min(a->length, b->length);
    for (uint32_t i = 0; i < shorter; ++i) {
        if (first[i] != second[i]) return static_cast<int>(first[i]) - static_cast<int>(second[i]);
    }
    return static_cast<int>(a->length) - static_cast<int>(b->length);
}

bool StringsEqual(const StringValue* a, const StringValue* b) {
    return a->length == b->length &&
           (a->length == 0 || std::memcmp(StringChars(a), StringChars(b), a->length * sizeof(char16_t)) == 0);
}

bool StringMatchesAt(const StringValue* string, const StringValue* sub, uint32_t index) {
    if (index > string->length || sub->length > string->length - index) return false;
    return sub->length == 0 ||
           std::memcmp(StringChars(string) + index, StringChars(sub), sub->length * sizeof(char16_t)) == 0;
}

}  // namespace velka
