#pragma once

#include "core/text/byte_text.h"

namespace velka {

class CharsetEncoder;

// An 8-bit text with a size: the bytes of storage, terminator included (0
// without storage). Setters ask for length + 1 bytes and growth allocates
// exactly that; storage never shrinks. A setter that fails (-2) leaves the old
// content in place.
class ByteString : public ByteText {
public:
    ByteString() = default;
    ByteString(ByteString&& other) noexcept : ByteText(static_cast<ByteText&&>(other)), size_(other.size_) {
        other.size_ = 0;
    }
    ~ByteString() { Empty(); }

    // These would bypass the size; Empty and the setters below replace them.
    void Free() = delete;
    void TakeOver(ByteText& other) = delete;
    void TakeBuffer(ByteString& string) = delete;

    int Size() const { return size_; }

    void Empty();

    [[nodiscard]] int Set(const ByteText& other);
    // A null text empties the string; the source may overlap its own text.
    [[nodiscard]] int SetText(const char* bytes, int n = -1);
    ByteString& SetTextOrThrow(const char* bytes, int n = -1);
    // Keeps the low 8 bits of each of n units (n = -1: all).
    [[nodiscard]] int SetNarrowed(const char16_t* text, int n = -1);
    ByteString& SetNarrowedOrThrow(const char16_t* text, int n = -1);
    // Encodes the text (terminator excluded) with an encoder made for the
    // charset name, ending with the bytes that return the encoder to its
    // initial shift state; a null text empties the string and answers 0.
    // Throws -2 when no encoder can be made or memory runs out; answers the
    // number of characters that could not be encoded. The two encoding
    // members are defined by the encodings library, which owns the
    // converters.
    [[nodiscard]] int SetEncoded(const char* charset, const char16_t* text);
    [[nodiscard]] int SetEncodedWith(CharsetEncoder& encoder, const char16_t* text);
    // The parts in order, null parts skipped, in storage grown once; the
    // parts may include the string itself.
    [[nodiscard]] int SetConcat4(const ByteText& a, const ByteText& b, const ByteText& c, const ByteText& d);
    [[nodiscard]] int SetConcat8(const ByteText& a, const ByteText& b, const ByteText& c, const ByteText& d,
                                 const ByteText& e, const ByteText& f, const ByteText& g, const ByteText& h);

    // A null other changes nothing; the source may be the string's own text.
    [[nodiscard]] int Append(const ByteText& other);
    ByteString& AppendOrThrow(const ByteText& other);
    [[nodiscard]] int AppendText(const char* bytes, int n = -1);
    ByteString& AppendTextOrThrow(const char* bytes, int n = -1);

    // Makes the size at least n bytes, keeping the text.
    [[nodiscard]] int Grow(int n);
    // Grow to n bytes and answer the block, null when out of memory.
    char* Reserve(int n);
    char* ReserveOrThrow(int n);
    // Overwrites the whole storage with zeros and sets the size to 0; the
    // zeroed block stays attached until the next growth or emptying.
    void Wipe();

private:
    friend class ByteText;  // TakeBuffer

    // Hands the block over and forgets it.
    char* ReleaseBlock();
    [[nodiscard]] int SetParts(const ByteText* const* parts, int count);

    int size_ = 0;
};

}  // namespace velka
