/*
 * Walks and copies style sheet text that may lie in several separate blocks, as if it were one run
 * of characters. The read position is four fields (next_, left_, segment_, segment_offset_) that
 * the moving methods keep in step, so that left_ is 0 only at the end of the whole text. Segments
 * are added before reading starts, since adding one rewinds the reader and drops its marks. The
 * copying methods work from offsets instead and leave the position alone; CopyRaw gathers the
 * pieces for them and CopyText decodes the escapes.
 */
#include "style/parser/css_source_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/allocation.h"
#include "core/text/text_allocation.h"
#include "style/parser/css_char_classes.h"

namespace velka {

// The arrays are heap blocks only once AddSegment has grown them; until then they are members of
// the object and must not be freed.
CssSourceText::~CssSourceText() {
    if (starts_ != single_start_) {
        Deallocate(starts_);
        Deallocate(lengths_);
    }
    Deallocate(heap_name_);
}

// Arrays grown earlier are kept, and slot 0 exists in either case. A null text or a length of 0 or
// less leaves an empty view.
void CssSourceText::SetText(const char16_t* text, int length) {
    segment_count_ = 0;
    total_length_ = 0;
    if (text && length > 0) {
        starts_[0] = text;
        lengths_[0] = length;
        segment_count_ = 1;
        total_length_ = length;
    }
    Rewind();
}

int CssSourceText::AddSegment(const char16_t* text, int length) {
    if (!text || length <= 0) return 0;
    if (segment_count_ == segment_capacity_) {
        int capacity = segment_capacity_ * 2;
        auto** starts = TryAllocateArray<const char16_t*>(static_cast<std::size_t>(capacity));
        int* lengths = TryAllocateArray<int>(static_cast<std::size_t>(capacity));
        // Both new arrays must exist before anything is replaced, so a failed allocation leaves
        // the old segments and the read position as they were.
        if (!starts || !lengths) {
            Deallocate(starts);
            Deallocate(lengths);
            return -2;
        }
        std::memcpy(starts, starts_, sizeof(*starts) * static_cast<std::size_t>(segment_count_));
        std::memcpy(lengths, lengths_, sizeof(*lengths) * static_cast<std::size_t>(segment_count_));
        if (starts_ != single_start_) {
            Deallocate(starts_);
            Deallocate(lengths_);
        }
        starts_ = starts;
        lengths_ = lengths;
        segment_capacity_ = capacity;
    }
    starts_[segment_count_] = text;
    lengths_[segment_count_] = length;
    ++segment_count_;
    total_length_ += length;
    Rewind();
    return 0;
}

void CssSourceText::Rewind() {
    segment_ = 0;
    segment_offset_ = 0;
    next_ = segment_count_ ? starts_[0] : nullptr;
    left_ = segment_count_ ? lengths_[0] : 0;
    mark_count_ = 0;
}

// Stored segments are never empty, so one step is enough. The offset grows by the old segment's
// length before segment_ moves on. After the last segment left_ stays 0, which Next and Skip take
// as the end.
void CssSourceText::SettleForward() {
    while (left_ == 0 && segment_ + 1 < segment_count_) {
        segment_offset_ += lengths_[segment_];
        ++segment_;
        next_ = starts_[segment_];
        left_ = lengths_[segment_];
    }
}

// Expects i to be 0 or more. With segments "ab" and "cd" and the position on "b", Peek(2) finds
// left_ 1, so rest is 1 and the result is "d". A 0 may also be a character of the text; Remaining
// tells the two apart.
char16_t CssSourceText::Peek(int i) const {
    if (i < left_) return next_[i];
    int rest = i - left_;
    for (int segment = segment_ + 1; segment < segment_count_; ++segment) {
        if (rest < lengths_[segment]) return starts_[segment][rest];
        rest -= lengths_[segment];
    }
    return 0;
}

char16_t CssSourceText::Next() {
    if (left_ == 0) return 0;
    char16_t c = *next_++;
    if (--left_ == 0) SettleForward();
    return c;
}

void CssSourceText::Skip(int n) {
    while (n > 0 && left_ > 0) {
        int step = std::min(n, left_);
        next_ += step;
        left_ -= step;
        n -= step;
        SettleForward();
    }
}

void CssSourceText::StepBack(int n) { SeekTo(Offset() - n); }

void CssSourceText::SeekTo(int offset) {
    offset = std::clamp(offset, 0, total_length_);
    if (segment_count_ == 0) return;
    // Segments can only be walked forwards, so a target before the current segment starts again
    // from the first one.
    if (offset < segment_offset_) {
        segment_ = 0;
        segment_offset_ = 0;
    }
    // An offset on a boundary belongs to the next segment: with lengths 3 and 4, offset 3 is the
    // first character of the second. Only the last segment may be left with nothing to read, at
    // offset 7 here.
    while (segment_ + 1 < segment_count_ && offset >= segment_offset_ + lengths_[segment_]) {
        segment_offset_ += lengths_[segment_];
        ++segment_;
    }
    int inside = offset - segment_offset_;
    next_ = starts_[segment_] + inside;
    left_ = lengths_[segment_] - inside;
}

void CssSourceText::ReadChars(char16_t* buffer, int n) {
    for (int i = 0; i < n && left_ > 0; ++i) buffer[i] = Next();
}

bool CssSourceText::PushMark() {
    if (mark_count_ == kMaxMarks) return false;
    marks_[mark_count_++] = {next_, left_, segment_, segment_offset_};
    return true;
}

bool CssSourceText::PopMark() {
    if (mark_count_ == 0) return false;
    const Position& mark = marks_[--mark_count_];
    next_ = mark.next;
    left_ = mark.left;
    segment_ = mark.segment;
    segment_offset_ = mark.segment_offset;
    return true;
}

void CssSourceText::DropMark() {
    if (mark_count_ > 0) --mark_count_;
}

// With segments of 3 and 4 characters, offset 2 and length 3 take 1 character from the first and 2
// from the second. The offset must not be negative; the result is smaller than length when the
// text ends first.
int CssSourceText::CopyRaw(int offset, int length, char16_t* destination) const {
    int copied = 0;
    int segment_start = 0;
    for (int segment = 0; segment < segment_count_ && copied < length; ++segment) {
        int segment_end = segment_start + lengths_[segment];
        int from = offset + copied;
        if (from < segment_end) {
            int step = std::min(length - copied, segment_end - from);
            std::memcpy(destination + copied, starts_[segment] + (from - segment_start),
                        sizeof(char16_t) * static_cast<std::size_t>(step));
            copied += step;
        }
        segment_start = segment_end;
    }
    return copied;
}

char16_t* CssSourceText::CopyText(int offset, int length, char16_t* destination) const {
    if (!destination || offset < 0 || offset > total_length_) return nullptr;
    // The raw characters are joined first, because an escape may straddle two segments. Decoding
    // then runs in place: w never passes r, as an escape is never shorter than what it decodes to.
    int n = CopyRaw(offset, std::max(0, std::min(length, total_length_ - offset)), destination);
    int w = 0;
    for (int r = 0; r < n;) {
        char16_t c = destination[r++];
        if (c != u'\\' || r == n) {
            destination[w++] = c;
            continue;
        }
        char16_t after = destination[r];
        // A backslash before a line break joins the lines and leaves nothing behind; CR LF counts
        // as one break.
        if (after == u'\r' || after == u'\n' || after == u'\f') {
            ++r;
            if (after == u'\r' && r < n && destination[r] == u'\n') ++r;
        } else if (IsAsciiHexDigit(after)) {
            std::uint32_t code = 0;
            for (int digits = 0; digits < 6 && r < n && IsAsciiHexDigit(destination[r]); ++digits)
                code = code * 16 + static_cast<std::uint32_t>(AsciiHexValue(destination[r++]));
            // One white space character ends the escape and belongs to it, so "\26 B" gives "&B".
            if (r < n && IsAsciiSpace(destination[r])) ++r;
            // A NUL or a number beyond Unicode would cut or corrupt the text:
            // both become the replacement character.
            if (code == 0 || code > 0x10FFFF) code = 0xFFFD;
            if (code == u'\n') code = 0x0B;
            // Such a code has at least five digits, so its two units fit where the escape stood.
            // 0x1F600 becomes 0xD83D and 0xDE00.
            if (code > 0xFFFF) {
                destination[w++] = static_cast<char16_t>(((code - 0x10000) >> 10) | 0xD800);
                destination[w++] = static_cast<char16_t>((code & 0x3FF) | 0xDC00);
            } else {
                destination[w++] = static_cast<char16_t>(code);
            }
        } else {
            destination[w++] = after;
            ++r;
        }
    }
    destination[w] = 0;
    return destination;
}

char16_t* CssSourceText::CopyTextAlloc(int offset, int length) const {
    if (offset < 0 || offset > total_length_) return nullptr;
    length = std::max(0, std::min(length, total_length_ - offset));
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(length) + 1);
    return block ? CopyText(offset, length, block) : nullptr;
}

char16_t* CssSourceText::CopyTwoTexts(int offset1, int length1, int offset2, int length2) const {
    length1 = std::max(0, length1);
    length2 = std::max(0, length2);
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(length1) + length2 + 2);
    if (!block) return nullptr;
    // Each part is set to an empty string beforehand, since CopyText writes nothing when it
    // rejects an offset. The end of the first part is then searched for, because decoding may have
    // made it shorter than length1.
    block[0] = 0;
    CopyText(offset1, length1, block);
    int first = 0;
    while (block[first]) ++first;
    block[first + 1] = 0;
    CopyText(offset2, length2, block + first + 1);
    return block;
}

char16_t* CssSourceText::CopySkinReference(int offset, int length) const {
    length = std::max(0, length);
    char16_t* block = TryAllocateArray<char16_t>(static_cast<std::size_t>(length) + 3);
    if (!block) return nullptr;
    block[0] = u's';
    block[1] = u':';
    block[2] = 0;
    CopyText(offset, length, block + 2);
    return block;
}

// The inline buffer holds 63 characters and the terminator. The heap block only ever grows and is
// reused by later long names; if growing fails, the old one is kept.
const char16_t* CssSourceText::CopyName(int offset, int length) {
    length = std::max(0, length);
    char16_t* buffer = inline_name_;
    if (length + 1 > kInlineNameUnits) {
        if (length + 1 > heap_name_units_) {
            char16_t* grown = TryAllocateArray<char16_t>(static_cast<std::size_t>(length) + 1);
            if (!grown) return nullptr;
            Deallocate(heap_name_);
            heap_name_ = grown;
            heap_name_units_ = length + 1;
        }
        buffer = heap_name_;
    }
    return CopyText(offset, length, buffer);
}

// The mark puts the read position back afterwards. White space at the front is counted: "  a b ,c"
// from offset 0 gives 5.
int CssSourceText::MeasureListItem(int offset) {
    if (!PushMark()) return 0;
    SeekTo(offset);
    int count = 0;
    int up_to_last_visible = 0;
    for (char16_t c = Peek(); Remaining() > 0 && c != u',' && c != u';' && c != u'}'; c = Peek()) {
        Next();
        ++count;
        if (!IsAsciiSpace(c)) up_to_last_visible = count;
    }
    PopMark();
    return up_to_last_visible;
}

}  // namespace velka
