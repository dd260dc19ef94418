/*
 * Copies text between 8-bit and 16-bit units into caller buffers, scratch memory, the same storage
 * or new heap blocks. Most forms map one character to one unit by value, and the bounded ones end
 * in NarrowCopy or WidenCopy, which cut to the buffer and terminate. The two multibyte functions
 * go through the UTF-8 codec instead, and refuse input that the codec would otherwise patch with
 * U+FFFD.
 */
#include "core/text/width_conversion.h"

#include <cstdlib>
#include <cstring>

#include "core/memory/memory_manager.h"
#include "core/text/text_length.h"
#include "core/text/utf8_codec.h"

namespace velka {

namespace {

// Leaves room for the terminator: length 10 and size 8 give 7. Callers make sure that size is at
// least 1, so the result is not negative for a non-negative length.
int CopyCount(int length, int size) {
    return length < size - 1 ? length : size - 1;
}

// The copies are released with free, so they must come from malloc and not from the program's own
// allocation functions.
template <typename T>
T* AllocateFromC(std::size_t count) {
    return static_cast<T*>(std::malloc(count * sizeof(T)));
}

constexpr int kScratchIndex = 3;
constexpr int kScratchUnits = MemoryManager::kScratchBufferUnits;
constexpr int kScratchBytes = 2048;

// The memory manager's buffer; before it exists and after it is gone, a
// buffer of the same size here.
char16_t* ScratchBuffer() {
    static char16_t fallback[kScratchUnits];
    return GlobalMemoryManager ? GlobalMemoryManager->ScratchBuffer(kScratchIndex) : fallback;
}

}  // namespace

// This and WidenToScratch use the same buffer, so either call overwrites the result of the other,
// and a result of one must not be passed as the source of the other.
char* NarrowToScratch(const char16_t* text, int length) {
    if (!text) return nullptr;
    auto* buffer = reinterpret_cast<char*>(ScratchBuffer());
    NarrowCopy(text, length, buffer, kScratchBytes);
    return buffer;
}

char16_t* WidenToScratch(const char* bytes, int length) {
    if (!bytes) return nullptr;
    char16_t* buffer = ScratchBuffer();
    WidenCopy(bytes, length, buffer, kScratchUnits);
    return buffer;
}

char* NarrowInPlace(char16_t* text) {
    if (!text) return nullptr;
    auto* bytes = reinterpret_cast<char*>(text);
    int i = 0;
    // Byte i is written after unit i, at bytes 2i and 2i + 1, has been read, so going forward
    // never destroys an unread unit. The end test looks at the whole unit: 0x0100 narrows to a 0
    // byte but does not stop the loop.
    for (;; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + 2 * i, sizeof unit);
        bytes[i] = static_cast<char>(unit & 0xFF);
        if (!unit) break;
    }
    return bytes + i;
}

char16_t* WidenInPlace(void* bytes, int length) {
    auto* storage = static_cast<unsigned char*>(bytes);
    // From the end, so each byte is read before its place is overwritten.
    for (int i = length; i >= 0; --i) {
        // The terminator is made up here, so the source needs none and the byte at length is not
        // read.
        char16_t unit = i == length ? 0 : storage[i];
        std::memcpy(storage + 2 * i, &unit, sizeof unit);
    }
    return static_cast<char16_t*>(bytes);
}

void NarrowCopy(const char16_t* text, int length, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    if (length < 0) length = UniLength(text);
    // A null text still leaves an empty terminated buffer. An explicit length must not exceed the
    // source, since the loop does not stop at a 0 unit.
    int count = text ? CopyCount(length, size) : 0;
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<char>(text[i] & 0xFF);
    buffer[count] = 0;
}

void WidenCopy(const char* bytes, int length, char16_t* buffer, int size) {
    if (!buffer || size <= 0) return;
    if (length < 0) length = CStringLength(bytes);
    int count = bytes ? CopyCount(length, size) : 0;
    for (int i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(bytes[i]);
    buffer[count] = 0;
}

void NarrowStrCpy(char* buffer, const char16_t* text) {
    // The size is taken from the source, so nothing is cut and the buffer must hold the length
    // plus 1 bytes.
    NarrowCopy(text, -1, buffer, UniLength(text) + 1);
}

int NarrowStrLCpy(char* buffer, const char16_t* text, int size) {
    int length = UniLength(text);
    NarrowCopy(text, length, buffer, size);
    // The full source length is answered even when the copy was cut, so a result of size or more
    // means truncation: 10 units into size 8 copy 7 and answer 10.
    return length;
}

int UniStrLCpy(char16_t* buffer, const char16_t* text, int size) {
    int length = UniLength(text);
    if (buffer && size > 0) {
        int count = CopyCount(length, size);
        // Skipped for a count of 0, because memcpy must not be given a null pointer even when
        // there is nothing to copy.
        if (count) std::memcpy(buffer, text, static_cast<std::size_t>(count) * sizeof(char16_t));
        buffer[count] = 0;
    }
    return length;
}

char* NarrowDup(const char16_t* text) {
    if (!text) return nullptr;
    int length = UniLength(text);
    char* copy = AllocateFromC<char>(static_cast<std::size_t>(length) + 1);
    if (copy) NarrowCopy(text, length, copy, length + 1);
    return copy;
}

char16_t* WidenDup(const char* bytes) {
    if (!bytes) return nullptr;
    int length = CStringLength(bytes);
    char16_t* copy = AllocateFromC<char16_t>(static_cast<std::size_t>(length) + 1);
    if (copy) WidenCopy(bytes, length, copy, length + 1);
    return copy;
}

std::u16string WidenedString(std::string_view bytes) {
    std::u16string wide;
    wide.reserve(bytes.size());
    // The view carries its length, so 0 bytes inside it are kept as 0 units.
    for (const char byte : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return wide;
}

char16_t* MultiByteToUniDup(const char* bytes) {
    if (!bytes) return nullptr;
    int length = CStringLength(bytes);
    int invalid = 0;
    int units = DecodeUtf8(bytes, length, nullptr, &invalid);
    // The measuring pass also counts bad sequences, so invalid input is turned down before
    // anything is allocated.
    if (invalid) return nullptr;
    char16_t* copy = AllocateFromC<char16_t>(static_cast<std::size_t>(units) + 1);
    if (!copy) return nullptr;
    DecodeUtf8(bytes, length, copy);
    copy[units] = 0;
    return copy;
}

char* UniToMultiByteDup(const char16_t* text) {
    if (!text) return nullptr;
    int length = UniLength(text);
    // Pairing is checked beforehand because EncodeUtf8 would replace an unpaired surrogate without
    // reporting it.
    for (int i = 0; i < length; ++i) {
        bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF;
        bool low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (low) return nullptr;
        if (high) {
            // For a high surrogate in the last place this reads the terminator, which is not a low
            // surrogate, so the text is refused. A valid partner is stepped over, so the low test
            // above meets only unpaired ones.
            if (!(text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)) return nullptr;
            ++i;
        }
    }
    // Counting the terminator as a unit makes it one 0 byte in both the size and the copy.
    int size = MeasureUtf8(text, length + 1);
    char* copy = AllocateFromC<char>(static_cast<std::size_t>(size));
    if (copy) EncodeUtf8(text, length + 1, copy, size, nullptr);
    return copy;
}

}  // namespace velka
