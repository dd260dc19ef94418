/*
 * Owns one UTF-16 text on the heap and copies, compares, searches, edits and converts it. A setter
 * builds a new block and leaves text_ pointing at it, or null when the allocation fails, so a
 * failed set also loses the old text. The OrThrow forms run the status form and pass its result to
 * ThrowIfFailed. Comparisons share one template for 16-bit and 8-bit others. The length is not
 * stored, so each call to Length() works it out again from the text.
 */
#include "core/text/uni_text.h"

#include <cstdarg>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/status.h"
#include "core/text/system_casing.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "core/text/text_search.h"
#include "core/text/text_units.h"
#include "core/text/uni_case.h"
#include "core/text/uni_format.h"
#include "core/text/utf8_codec.h"

namespace velka {

namespace {

constexpr int kFormatScratchUnits = 4096;

using text_units::IsEmpty;
using text_units::ToIndex;

// The comparison rules shared by every UniText comparison: a null or empty
// other is below a non-empty text and equal to an empty one; otherwise the
// mapped units are compared as unsigned numbers, over at most n units.
template <typename Char, typename Map>
int CompareUnits(const char16_t* text, const Char* other, int n, Map map) {
    // The empty cases are settled before n is looked at, so with n = 0 an empty text is still
    // below a non-empty one, while two non-empty texts are equal.
    if (IsEmpty(other)) return IsEmpty(text) ? 0 : 1;
    if (IsEmpty(text)) return -1;
    for (int i = 0; n < 0 || i < n; ++i) {
        char16_t a = map(text[i]);
        // Through the unsigned type a byte such as 0xE9 becomes unit 0x00E9. Widened directly from
        // a signed char it would become 0xFFE9 and sort above nearly everything.
        char16_t b = map(static_cast<char16_t>(static_cast<std::make_unsigned_t<Char>>(other[i])));
        if (a != b) return a < b ? -1 : 1;
        // The units are equal here, so a 0 means both texts ended together. This keeps the loop
        // inside both texts when n is negative or larger than their length.
        if (!a) break;
    }
    return 0;
}

char16_t Same(char16_t unit) {
    return unit;
}

}  // namespace

UniText::UniText(const char16_t* format, ...) {
    // The result is formatted into a large temporary block first because its length is not known
    // beforehand. SetText then makes the exact-size copy, and if that copy fails the text stays
    // null.
    char16_t* scratch = TryAllocateArray<char16_t>(kFormatScratchUnits);
    if (!scratch) return;
    va_list args;
    va_start(args, format);
    FormatUni(scratch, kFormatScratchUnits, format, args);
    va_end(args);
    (void)SetText(scratch);
    Deallocate(scratch);
}

int UniText::Length() const {
    return UniLength(text_);
}

void UniText::Free() {
    Deallocate(text_);
    text_ = nullptr;
}

void UniText::TakeOver(UniText& other) {
    // Without this test a self-move would free the block and leave the text null.
    if (&other == this) return;
    Free();
    text_ = other.text_;
    other.text_ = nullptr;
}

int UniText::Set(const UniText& other) {
    if (&other == this) return kStatusOk;
    return SetText(other.text_);
}

UniText& UniText::SetOrThrow(const UniText& other) {
    ThrowIfFailed(Set(other));
    return *this;
}

int UniText::SetText(const char16_t* text, int n) {
    if (!text) {
        Free();
        return kStatusOk;
    }
    // An explicit n is taken as it stands: the source must hold n units, and a 0 unit among them
    // is copied too. With n = 0 the result is an empty text, not a null one.
    if (n < 0) n = UniLength(text);
    // Copied before the old block goes, so a source inside it stays valid.
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(n) + 1);
    if (block) {
        std::memcpy(block, text, static_cast<std::size_t>(n) * sizeof(char16_t));
        block[n] = 0;
    }
    Free();
    text_ = block;
    return block ? kStatusOk : kStatusOutOfMemory;
}

UniText& UniText::SetTextOrThrow(const char16_t* text, int n) {
    ThrowIfFailed(SetText(text, n));
    return *this;
}

int UniText::SetLatin1(const char* bytes, int n) {
    // The old block is released before bytes is read, so unlike SetText the source must not lie
    // inside this text.
    Free();
    if (!bytes) return kStatusOk;
    if (n < 0) n = CStringLength(bytes);
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(n) + 1);
    if (!block) return kStatusOutOfMemory;
    for (int i = 0; i < n; ++i) block[i] = static_cast<unsigned char>(bytes[i]);
    block[n] = 0;
    text_ = block;
    return kStatusOk;
}

int UniText::SetUtf8(const char* bytes, int n) {
    Free();
    // Only an explicit n = 0 gives null. An empty terminated string passes this test with n = -1
    // and ends as an empty, non-null text.
    if (!bytes || n == 0) return kStatusOk;
    if (n < 0) n = CStringLength(bytes);
    // The first pass only counts units so that the block can be sized; the second decodes the same
    // bytes into it. The two calls must get the same input.
    int units = DecodeUtf8(bytes, n, nullptr);
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(units) + 1);
    if (!block) return kStatusOutOfMemory;
    DecodeUtf8(bytes, n, block);
    block[units] = 0;
    text_ = block;
    return kStatusOk;
}

UniText& UniText::SetUtf8OrThrow(const char* bytes, int n) {
    ThrowIfFailed(SetUtf8(bytes, n));
    return *this;
}

int UniText::CompareText(const char16_t* text, int n) const {
    return CompareUnits(text_, text, n, Same);
}

int UniText::CompareTextNoCase(const char16_t* text, int n) const {
    return CompareUnits(text_, text, n, SystemToLower);
}

int UniText::CompareBytes(const char* bytes, int n) const {
    return CompareUnits(text_, bytes, n, Same);
}

int UniText::CompareBytesNoCase(const char* bytes, int n) const {
    return CompareUnits(text_, bytes, n, SystemToLower);
}

int UniText::FindText(const char16_t* text, int n) const {
    if (!text_ || !text) return -1;
    // The view has an explicit length, so the part need not be terminated. An empty part is found
    // at index 0.
    std::u16string_view part(text, n < 0 ? UniLength(text) : n);
    return ToIndex(std::u16string_view(text_).find(part));
}

int UniText::FindTextNoCase(const char16_t* text, int n) const {
    if (!text_ || !text) return -1;
    const char16_t* found = UniFindNoCaseN(text_, text, n < 0 ? UniLength(text) : n);
    return found ? static_cast<int>(found - text_) : -1;
}

int UniText::FindBytes(const char* bytes, int n) const {
    const char16_t* found = FindBytesInUni(text_, bytes, n);
    return found ? static_cast<int>(found - text_) : -1;
}

int UniText::FindChar(char16_t unit) const {
    if (!text_) return -1;
    return ToIndex(std::u16string_view(text_).find(unit));
}

int UniText::FindLastChar(char16_t unit) const {
    if (!text_) return -1;
    return ToIndex(std::u16string_view(text_).rfind(unit));
}

int UniText::FindFirstOf(const UniText& set, int from) const {
    // A start at or past the end is answered here, so from is a valid index when it reaches the
    // search.
    if (!text_ || set.IsEmpty() || from < 0 || from >= Length()) return -1;
    return ToIndex(std::u16string_view(text_).find_first_of(set.text_, from));
}

int UniText::SpanOf(const UniText& set) const {
    if (IsEmpty() || set.IsEmpty()) return 0;
    std::u16string_view view(text_);
    auto end = view.find_first_not_of(set.text_);
    // Finding no unit outside the set means that the whole text is made of set units, so the span
    // is the full length.
    return end == std::u16string_view::npos ? static_cast<int>(view.size()) : static_cast<int>(end);
}

void UniText::Delete(int pos, int n) {
    text_units::DeleteUnits(text_, pos, n);
}

void UniText::Strip(bool leading, bool trailing) {
    if (!text_) return;
    // For " ab " the leading pass deletes one unit, leaving "ab ". The trailing pass starts at end
    // = 3, zeroes unit 2 and stops at "b". An all-white text is already empty by then if both
    // passes are asked for.
    if (leading) {
        int skip = 0;
        while (text_[skip] && SystemIsSpace(text_[skip])) ++skip;
        if (skip) Delete(0, skip);
    }
    if (trailing) {
        for (int end = Length(); end > 0 && SystemIsSpace(text_[end - 1]); --end) text_[end - 1] = 0;
    }
}

void UniText::ToLower() {
    UniToLower(text_);
}

void UniText::ToUpper() {
    UniToUpper(text_);
}

UniText UniText::Substring(int pos, int n, int* status) const {
    UniText part;
    // Neither pos nor n is checked against the length: pos + n must stay within the text, because
    // SetText copies n units without looking for the terminator. A null text gives a null part and
    // success.
    int result = text_ ? part.SetText(text_ + pos, n) : kStatusOk;
    if (status) *status = result;
    return part;
}

UniText UniText::SubstringOrThrow(int pos, int n) const {
    int status = kStatusOk;
    UniText part = Substring(pos, n, &status);
    ThrowIfFailed(status);
    return part;
}

int UniText::ToUtf8(char*& out) const {
    out = nullptr;
    if (!text_) return kStatusOk;
    int units = Length() + 1;  // the terminator is converted with the text
    int size = MeasureUtf8(text_, units);
    char* block = TryAllocateArray<char>(static_cast<std::size_t>(size));
    if (!block) return kStatusOutOfMemory;
    EncodeUtf8(text_, units, block, size, nullptr);
    out = block;
    return kStatusOk;
}

char* UniText::ToUtf8OrThrow() const {
    char* out = nullptr;
    ThrowIfFailed(ToUtf8(out));
    return out;
}

int UniText::ToUtf8Into(char* buffer, int size) const {
    if (!text_) return 0;
    int length = Length();
    // This must come before the size <= 0 test, which would otherwise answer 0 for the measuring
    // call.
    if (size == -1) return MeasureUtf8(text_, length + 1);
    if (!buffer || size <= 0) return 0;
    // One byte is held back for the terminator. With units U+00E9 and U+20AC (2 and 3 bytes) and
    // size 5, the limit is 4, only the first fits, and the answer is 3.
    int written = EncodeUtf8(text_, length, buffer, size - 1, nullptr);
    buffer[written] = 0;
    return written + 1;
}

}  // namespace velka
