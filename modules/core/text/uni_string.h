#pragma once

#include "core/text/uni_text.h"

namespace velka {

class ByteText;
class CharsetDecoder;

// A UTF-16 text with a capacity in units. While there is storage the block
// holds capacity + 1 units. Setters ask for length + 1 units of capacity;
// storage is reallocated only when more is needed, to exactly the amount
// asked (no doubling: texts built in many pieces belong in a TextBuffer) and
// never shrinks. A setter that fails (-2) leaves the old content in place.
class UniString : public UniText {
public:
    UniString() = default;
    UniString(UniString&& other) noexcept : UniText(static_cast<UniText&&>(other)), capacity_(other.capacity_) {
        other.capacity_ = 0;
    }
    ~UniString() { Empty(); }

    // These would bypass the capacity; Empty and the setters below replace them.
    void Free() = delete;
    void TakeOver(UniText& other) = delete;

    int Capacity() const { return capacity_; }

    // Frees the storage; null text, capacity 0.
    void Empty();

    // A null other empties the string.
    [[nodiscard]] int Set(const UniText& other);
    UniString& SetOrThrow(const UniText& other);
    [[nodiscard]] int SetText(const char16_t* text);
    UniString& SetTextOrThrow(const char16_t* text);
    // n units (-1: all; the source may overlap the string's own text).
    [[nodiscard]] int SetTextN(const char16_t* text, int n);
    UniString& SetTextNOrThrow(const char16_t* text, int n);
    // Bytes widened one by one to the unit of the same value, stopping at a
    // 0 byte.
    [[nodiscard]] int SetLatin1(const char* bytes);
    UniString& SetLatin1OrThrow(const char* bytes);
    [[nodiscard]] int SetLatin1N(const char* bytes, int n);
    UniString& SetLatin1NOrThrow(const char* bytes, int n);
    [[nodiscard]] int SetBytes(const ByteText& bytes);
    UniString& SetBytesOrThrow(const ByteText& bytes);
    // Null bytes or n = 0 empty the string; invalid UTF-8 becomes U+FFFD.
    [[nodiscard]] int SetUtf8(const char* bytes, int n = -1);
    UniString& SetUtf8OrThrow(const char* bytes, int n = -1);
    // Decodes length bytes of a charset (name or alias) with a decoder made
    // for it; null data empties the string and answers 0. Throws -2 when no
    // decoder can be made or memory runs out; answers the number of invalid
    // input sequences. The two decoding members are defined by the
    // encodings library, which owns the converters.
    [[nodiscard]] int SetDecoded(const char* charset, const void* data, int length);
    // The same with the caller's decoder, whose state carries characters
    // split between passes.
    [[nodiscard]] int SetDecodedWith(CharsetDecoder& decoder, const void* data, int length);
    // The four texts in order (null parts skipped) in storage grown once;
    // four null parts give an empty, non-null text. The parts may include
    // the string itself.
    [[nodiscard]] int SetConcat4(const UniText& a, const UniText& b, const UniText& c, const UniText& d);

    // Appending and inserting grow to exactly the new length + 1. A null
    // other changes nothing. The source may be the string's own text.
    [[nodiscard]] int Append(const UniText& other);
    UniString& AppendOrThrow(const UniText& other);
    [[nodiscard]] int AppendText(const char16_t* text, int n = -1);
    UniString& AppendTextOrThrow(const char16_t* text, int n = -1);
    [[nodiscard]] int AppendLatin1(const char* bytes, int n = -1);
    UniString& AppendLatin1OrThrow(const char* bytes, int n = -1);
    // The index must lie between 0 and the length.
    [[nodiscard]] int Insert(int index, const UniText& other);
    [[nodiscard]] int InsertText(int index, const char16_t* text, int n = -1);
    [[nodiscard]] int InsertLatin1(int index, const char* bytes, int n = -1);

    // Makes the capacity at least n, keeping the text; -2 leaves the storage
    // as it was.
    [[nodiscard]] int Grow(int n);
    // Grow to n and answer the block for the caller to fill (n units plus a
    // terminator), null when out of memory.
    char16_t* Reserve(int n);
    char16_t* ReserveBuffer(int n) { return Reserve(n); }
    char16_t* ReserveOrThrow(int n);
    // Overwrites the whole storage with zeros (passwords and other secrets)
    // and sets the capacity to 0; the zeroed block stays attached until the
    // next growth or emptying frees it.
    void Wipe();

private:
    // Inserts count units at index; the units may lie in the own block.
    [[nodiscard]] int Splice(int index, const char16_t* units, int count);

    int capacity_ = 0;
};

}  // namespace velka
