/*
 * Implements an owned text whose setters allocate a new block for each value instead of reusing
 * the old one. Set and the formatting constructor end in SetText, while SetUtf8 measures,
 * allocates and encodes by itself. A null text_ is a normal state, which the comparisons and
 * searches settle before they call the C library or build a view. Blocks pass between objects by
 * pointer, and the giver is set to null so that only one of them frees the block.
 */
#include "core/text/byte_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <strings.h>

#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "core/text/text_search.h"
#include "core/text/text_units.h"
#include "core/text/utf8_codec.h"

namespace velka {

namespace {

constexpr int kFormatScratchBytes = 4096;

using text_units::ToIndex;

// The C library promises only the sign of a comparison, so the result is reduced to -1, 0 or 1.
int Sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// The null rules of every ByteText comparison; answers true with the result
// when one side is null.
bool CompareNulls(const char* text, const char* other, int& result) {
    // Two nulls are equal; a null text against "" gives -1, and "" against a null other gives 1.
    if (!other) {
        result = text ? 1 : 0;
        return true;
    }
    if (!text) {
        result = -1;
        return true;
    }
    return false;
}

}  // namespace

ByteText::ByteText(const char* format, ...) {
    // The length is unknown until the text is formatted, so it is written here first; SetText then
    // keeps a block of the exact size, 6 bytes for a result of 5.
    char* scratch = TryAllocateArray<char>(kFormatScratchBytes);
    if (!scratch) return;
    va_list args;
    va_start(args, format);
    std::vsnprintf(scratch, kFormatScratchBytes, format, args);
    va_end(args);
    (void)SetText(scratch);
    Deallocate(scratch);
}

int ByteText::Length() const {
    return CStringLength(text_);
}

void ByteText::Free() {
    Deallocate(text_);
    text_ = nullptr;
}

void ByteText::TakeOver(ByteText& other) {
    if (&other == this) return;
    Free();
    text_ = other.text_;
    other.text_ = nullptr;
}

void ByteText::TakeBuffer(ByteString& string) {
    Free();
    // ReleaseBlock also clears the string's size, so its next growth does not count on the block
    // taken here.
    text_ = string.ReleaseBlock();
}

int ByteText::Set(const ByteText& other) {
    if (&other == this) return kStatusOk;
    return SetText(other.text_);
}

ByteText& ByteText::SetOrThrow(const ByteText& other) {
    ThrowIfFailed(Set(other));
    return *this;
}

int ByteText::SetText(const char* bytes, int n) {
    if (!bytes) {
        Free();
        return kStatusOk;
    }
    if (n < 0) n = CStringLength(bytes);
    // Copied before the old block goes, so a source inside it stays valid.
    char* block = TryAllocateArray<char>(static_cast<std::size_t>(n) + 1);
    if (block) {
        std::memcpy(block, bytes, static_cast<std::size_t>(n));
        block[n] = 0;
    }
    // Runs after a failed allocation too: the old text is then lost and the text becomes null,
    // unlike in ByteString, whose setter keeps it.
    Free();
    text_ = block;
    return block ? kStatusOk : kStatusOutOfMemory;
}

ByteText& ByteText::SetTextOrThrow(const char* bytes, int n) {
    ThrowIfFailed(SetText(bytes, n));
    return *this;
}

int ByteText::SetUtf8(const char16_t* text, int n, int limit, int* read) {
    // Cleared up front, so a failure below leaves a null text and a read count of 0.
    Free();
    if (read) *read = 0;
    if (!text) return kStatusOk;
    if (n < 0) n = UniLength(text);
    int size = MeasureUtf8(text, n);
    // Two characters of 3 bytes each measure 6; with a limit of 4 the size is 4, only the first
    // fits, written is 3 and consumed is 1.
    if (limit >= 0 && limit < size) size = limit;
    char* block = TryAllocateArray<char>(static_cast<std::size_t>(size) + 1);
    if (!block) return kStatusOutOfMemory;
    int consumed = 0;
    int written = EncodeUtf8(text, n, block, size, &consumed);
    block[written] = 0;
    // Failing to get the smaller block is no error, as the larger one is already terminated and is
    // kept.
    if (written < size) {
        // The limit cut a character: keep an exact block when one can be had.
        if (char* exact = TryAllocateArray<char>(static_cast<std::size_t>(written) + 1)) {
            std::memcpy(exact, block, static_cast<std::size_t>(written) + 1);
            Deallocate(block);
            block = exact;
        }
    }
    text_ = block;
    if (read) *read = consumed;
    return kStatusOk;
}

int ByteText::CompareText(const char* bytes, int n) const {
    int result;
    if (CompareNulls(text_, bytes, result)) return result;
    // With n given, only the first n bytes count: "abcdef" against "abc" with n = 3 gives 0,
    // without n it gives 1.
    return Sign(n < 0 ? std::strcmp(text_, bytes) : std::strncmp(text_, bytes, n));
}

int ByteText::CompareTextNoCase(const char* bytes, int n) const {
    int result;
    if (CompareNulls(text_, bytes, result)) return result;
    return Sign(n < 0 ? strcasecmp(text_, bytes) : strncasecmp(text_, bytes, n));
}

int ByteText::FindText(const char* bytes, int n) const {
    if (!text_ || !bytes) return -1;
    // An empty part is found at index 0.
    std::string_view part(bytes, n < 0 ? CStringLength(bytes) : n);
    return ToIndex(std::string_view(text_).find(part));
}

int ByteText::FindTextNoCase(const char* bytes, int n) const {
    if (!text_ || !bytes) return -1;
    const char* found = FindTextNoCase8N(text_, bytes, n < 0 ? CStringLength(bytes) : n);
    return found ? static_cast<int>(found - text_) : -1;
}

int ByteText::FindChar(char c) const {
    if (!text_) return -1;
    // The view ends before the terminator, so searching for the 0 byte gives -1.
    return ToIndex(std::string_view(text_).find(c));
}

int ByteText::FindFirstOf(const ByteText& set, int from) const {
    // A negative start would turn into a huge unsigned position, and IsEmpty also catches a null
    // set, whose pointer must not reach find_first_of. A start equal to the length gives -1.
    if (!text_ || set.IsEmpty() || from < 0 || from >= Length()) return -1;
    return ToIndex(std::string_view(text_).find_first_of(set.text_, from));
}

void ByteText::Delete(int pos, int n) {
    text_units::DeleteUnits(text_, pos, n);
}

}  // namespace velka
