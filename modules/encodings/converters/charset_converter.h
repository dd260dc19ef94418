#pragma once

namespace velka {

// The abstract converter between a charset and UTF-16. One converter serves
// one stream of text: a character split between two calls, a pending
// surrogate or a shift state is kept in the converter and continued by the
// next call. Bad input never stops a conversion: decoders write U+FFFD,
// encoders a substitute, and the invalid count grows.
class CharsetConverter {
public:
    virtual ~CharsetConverter() = default;

    // Converts as much of the source as fits into the destination: answers
    // the bytes written and sets read to the source bytes consumed. Input
    // ending inside a character is consumed and remembered; an output
    // character that does not fit is not written and its input stays
    // unconsumed. Decoders write whole UTF-16 units (little-endian). A call
    // with a null source tells the end of the text: a decoder that keeps a
    // partial character may then write U+FFFD for it.
    virtual int Convert(const void* source, int source_size, void* destination, int destination_size,
                        int& read) = 0;
    // Canonical name of the input charset, or null.
    virtual const char* SourceCharset() const { return nullptr; }
    // Canonical name of the output charset, or null.
    virtual const char* TargetCharset() const { return nullptr; }

    // The number of malformed or unmappable input sequences replaced so far.
    int InvalidCount() const { return invalid_count_; }

protected:
    CharsetConverter() = default;
    CharsetConverter(const CharsetConverter&) = default;
    CharsetConverter& operator=(const CharsetConverter&) = default;

    int invalid_count_ = 0;
};

}  // namespace velka
