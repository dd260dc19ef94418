#pragma once

#include "style/style_allocated.h"

namespace velka {

// A read-only view of CSS source text as a sequence of segments (the data
// blocks of a loaded style sheet as they arrived, or one string), with a read
// position. Offsets count characters from the start of the whole text,
// across segment boundaries; the segments are never joined.
class CssSourceText {
public:
    static constexpr int kMaxMarks = 4;

    CssSourceText() = default;
    CssSourceText(const CssSourceText&) = delete;
    CssSourceText& operator=(const CssSourceText&) = delete;
    ~CssSourceText();

    // The text is one segment (not copied; it must outlive the view).
    void SetText(const char16_t* text, int length);
    // Appends a segment (not copied); empty ones are left out. 0 or -2.
    [[nodiscard]] int AddSegment(const char16_t* text, int length);

    int TotalLength() const { return total_length_; }

    // The character i places after the read position, 0 beyond the end.
    char16_t Peek(int i = 0) const;
    // The character at the read position, consumed; 0 at the end.
    char16_t Next();
    void Skip(int n);
    void StepBack(int n);
    int Remaining() const { return total_length_ - Offset(); }
    int Offset() const { return segment_offset_ + (SegmentLength() - left_); }
    void SeekTo(int offset);
    // Consumes n characters (at most those left) into the buffer.
    void ReadChars(char16_t* buffer, int n);

    // Saves the read position; false when kMaxMarks are saved already.
    bool PushMark();
    // Returns to the last saved position and forgets it; false when none.
    bool PopMark();
    // Forgets the last saved position without moving.
    void DropMark();

    // Copies length characters at an offset with escapes decoded and a
    // terminator into the destination (room for length + 1); the
    // destination, or null when the offset lies beyond the text or no
    // destination is given.
    char16_t* CopyText(int offset, int length, char16_t* destination) const;
    // The same into a new block of the allocation function; null when out of
    // memory.
    char16_t* CopyTextAlloc(int offset, int length) const;
    // The first text, a 0, the second text and a 0 in one new block.
    char16_t* CopyTwoTexts(int offset1, int length1, int offset2, int length2) const;
    // "s:" followed by the text: the reference of a skin image.
    char16_t* CopySkinReference(int offset, int length) const;
    // The decoded text in the view's name buffer (64 characters inside the
    // object, a heap block for longer names), valid until the next call;
    // null when out of memory.
    const char16_t* CopyName(int offset, int length);
    // From an offset, the characters up to the next ",", ";" or "}" or the
    // end, less the white space at their end; 0 when no mark can be saved.
    int MeasureListItem(int offset);

private:
    struct Position {
        const char16_t* next;
        int left;
        int segment;
        int segment_offset;
    };

    int SegmentLength() const { return segment_count_ ? lengths_[segment_] : 0; }
    void Rewind();
    // Moves to the first character of the next non-empty segment when the
    // current one is used up.
    void SettleForward();
    // Copies length raw characters at an offset into the destination.
    int CopyRaw(int offset, int length, char16_t* destination) const;

    const char16_t** starts_ = single_start_;
    int* lengths_ = single_length_;
    int segment_count_ = 0;
    int segment_capacity_ = 1;
    int total_length_ = 0;
    const char16_t* single_start_[1] = {};
    int single_length_[1] = {};

    const char16_t* next_ = nullptr;
    int left_ = 0;
    int segment_ = 0;
    int segment_offset_ = 0;

    Position marks_[kMaxMarks] = {};
    int mark_count_ = 0;

    static constexpr int kInlineNameUnits = 64;
    char16_t inline_name_[kInlineNameUnits] = {};
    char16_t* heap_name_ = nullptr;
    int heap_name_units_ = 0;
};

}  // namespace velka
