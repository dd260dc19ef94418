#pragma once

namespace velka {

// An owned UTF-16 text: null, or a heap block of exactly length + 1 units
// ending in a 0 unit. A null text and an empty text both have length 0 and
// compare equal. Characters are 16-bit units; a surrogate pair is two units.
//
// Counts named n are in units, -1 meaning "up to the terminator". SetText
// may take a source inside the text itself.
// Fallible methods answer 0 or -2; their OrThrow twins throw the status.
class UniText {
public:
    UniText() = default;
    // Formats a printf-style UTF-16 format (see FormatUni; %s takes a UTF-16
    // text) and keeps an exact copy of at most 4095 units; stays null when
    // the scratch block cannot be had.
    explicit UniText(const char16_t* format, ...);
    // Takes over the other text, which is left null.
    UniText(UniText&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
    UniText(const UniText&) = delete;
    UniText& operator=(const UniText&) = delete;
    UniText& operator=(UniText&& other) noexcept {
        TakeOver(other);
        return *this;
    }
    ~UniText() { Free(); }

    // The text pointer (null for a null text).
    char16_t* Text() { return text_; }
    const char16_t* Text() const { return text_; }

    // Access without range checks: the index must lie within the text.
    int Length() const;
    char16_t CharAt(int index) const { return text_[index]; }
    char16_t* At(int index) { return text_ + index; }
    const char16_t* At(int index) const { return text_ + index; }
    bool IsEmpty() const { return !text_ || !text_[0]; }

    void Free();
    void TakeOver(UniText& other);

    [[nodiscard]] int Set(const UniText& other);
    UniText& SetOrThrow(const UniText& other);
    [[nodiscard]] int SetText(const char16_t* text, int n = -1);
    UniText& SetTextOrThrow(const char16_t* text, int n = -1);
    // Each byte widened to the unit of the same value; a 0 byte among the
    // first n is kept as a 0 unit.
    [[nodiscard]] int SetLatin1(const char* bytes, int n = -1);
    // Null bytes or n = 0 leave the text null; invalid UTF-8 becomes U+FFFD.
    [[nodiscard]] int SetUtf8(const char* bytes, int n = -1);
    UniText& SetUtf8OrThrow(const char* bytes, int n = -1);

    // Comparisons answer -1, 0 or 1; a null or empty other text is below a
    // non-empty one and equal to an empty one. Units compare as unsigned
    // numbers; the NoCase forms compare them after the host's lower-casing.
    int CompareText(const char16_t* text, int n = -1) const;
    int Compare(const UniText& other) const { return CompareText(other.text_); }
    int CompareTextNoCase(const char16_t* text, int n = -1) const;
    int CompareNoCase(const UniText& other) const { return CompareTextNoCase(other.text_); }
    // Against an 8-bit text, each byte taken as the unit of the same value.
    int CompareBytes(const char* bytes, int n = -1) const;
    int CompareBytesNoCase(const char* bytes, int n = -1) const;

    // Searches answer a unit index, -1 when absent or when either text is null.
    int FindText(const char16_t* text, int n = -1) const;
    int FindNoCase(const UniText& other) const { return FindTextNoCase(other.text_); }
    int FindTextNoCase(const char16_t* text, int n = -1) const;
    int FindBytes(const char* bytes, int n = -1) const;
    int FindChar(char16_t unit) const;
    int FindLastChar(char16_t unit) const;
    // First unit at or after from that occurs in the set.
    int FindFirstOf(const UniText& set, int from = 0) const;
    // Number of leading units that occur in the set.
    int SpanOf(const UniText& set) const;

    // Removes n units at pos (n = -1: to the end); pos + n must not exceed
    // the length.
    void Delete(int pos, int n);
    // Removes leading and/or trailing white space (host classification); an
    // all-white text becomes empty, not null.
    void Strip(bool leading, bool trailing);
    void ToLower();
    void ToUpper();

    // A new text of n units from pos (n = -1: to the end); the setter's
    // status goes to status when given.
    UniText Substring(int pos, int n, int* status = nullptr) const;
    UniText SubstringOrThrow(int pos, int n) const;

    // The UTF-8 form, terminated, in a block the caller frees with
    // Deallocate; a null text gives null and 0.
    [[nodiscard]] int ToUtf8(char*& out) const;
    char* ToUtf8OrThrow() const;
    // Size -1 answers the bytes needed, terminator included. Otherwise
    // converts whole characters into the buffer, always leaving it
    // terminated when size > 0, and answers the bytes written with the
    // terminator. A null text answers 0.
    int ToUtf8Into(char* buffer, int size) const;

protected:
    char16_t* text_ = nullptr;
};

}  // namespace velka
