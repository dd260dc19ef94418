#pragma once

namespace velka {

class ByteString;

// An owned 8-bit text (charset names, keywords, preference keys, protocol
// text, UTF-8): null, or a heap block of exactly length + 1 bytes ending in a
// 0 byte. Unlike UniText, a null text orders before an empty one.
//
// Counts named n are in bytes, -1 meaning "up to the terminator". SetText
// may take a source inside the text itself.
class ByteText {
public:
    ByteText() = default;
    // Formats a printf-style format and keeps an exact copy of at most 4095
    // bytes; stays null when the scratch block cannot be had.
    explicit ByteText(const char* format, ...) __attribute__((format(printf, 2, 3)));
    ByteText(ByteText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    ByteText(const ByteText&) = delete;
    ByteText& operator=(const ByteText&) = delete;
    ByteText& operator=(ByteText&& other) noexcept {
        TakeOver(other);
        return *this;
    }
    ~ByteText() { Free(); }

    char* Text() { return text_; }
    const char* Text() const { return text_; }

    int Length() const;
    char CharAt(int index) const { return text_[index]; }
    char* At(int index) { return text_ + index; }
    const char* At(int index) const { return text_ + index; }
    bool IsEmpty() const { return !text_ || !text_[0]; }

    void Free();
    void TakeOver(ByteText& other);
    // Takes the block of a ByteString, which is left without storage.
    void TakeBuffer(ByteString& string);

    [[nodiscard]] int Set(const ByteText& other);
    ByteText& SetOrThrow(const ByteText& other);
    [[nodiscard]] int SetText(const char* bytes, int n = -1);
    ByteText& SetTextOrThrow(const char* bytes, int n = -1);
    // Stores the UTF-8 form of n units (n = -1: all; a null text leaves the
    // text null). A limit that is not negative caps the bytes stored; only
    // whole characters are written. The units consumed go to read when given.
    [[nodiscard]] int SetUtf8(const char16_t* text, int n, int limit = -1, int* read = nullptr);

    // A null other is below any non-null text (the empty one too); otherwise
    // the C library's byte order. Answers -1, 0 or 1.
    int CompareText(const char* bytes, int n = -1) const;
    int Compare(const ByteText& other) const { return CompareText(other.text_); }
    // The same without regard to ASCII case.
    int CompareTextNoCase(const char* bytes, int n = -1) const;
    int CompareNoCase(const ByteText& other) const { return CompareTextNoCase(other.text_); }

    // Searches answer a byte index, -1 when absent or when either is null.
    int FindText(const char* bytes, int n = -1) const;
    int FindTextNoCase(const char* bytes, int n = -1) const;
    int FindChar(char c) const;
    int FindFirstOf(const ByteText& set, int from = 0) const;

    // Removes n bytes at pos (n = -1: to the end).
    void Delete(int pos, int n);

protected:
    char* text_ = nullptr;
};

}  // namespace velka
