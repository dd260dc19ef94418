#pragma once

#include <string>

namespace velka {

class CharsetDecoder;
class UniString;

// What DecodeHeaderValue is told about a value.
struct HeaderValueContext {
    // A whole header value (0 inside a comment): raw 8-bit text is detected
    // and quoted strings are taken as they stand.
    bool top_level = true;
    // Quoted strings, comments and addresses have their meaning (parameter
    // values and address headers).
    bool structured = false;
    // The charset of raw 8-bit text when detection decides nothing; may be
    // null or empty.
    const char* default_charset = nullptr;
    // The decoder for raw text, or null (Latin-1); one made by the call for
    // detected text takes its place.
    CharsetDecoder* raw_decoder = nullptr;
    // Addresses are shown with their international domain names decoded
    // (the From, To, Cc and Bcc rows of a message).
    bool address = false;
};

// Turns a mail or news header value into 16-bit text for display: RFC 2047
// encoded words (Q and B, any charset the program knows, an unknown one read
// in the fallback encoding) are decoded, white space between two encoded
// words is dropped, raw 8-bit or ISO-2022 text is read in the charset found
// by detection, and control characters are shown as a backslash and two
// hexadecimal digits. Appends to out and moves position past the length
// bytes read. 0, or -2 when memory ran out (the text decoded so far stays).
[[nodiscard]] int DecodeHeaderValue(std::u16string& out, const char*& position, int length,
                                    const HeaderValueContext& context);
// The same appended to a UniString.
[[nodiscard]] int DecodeHeaderValue(UniString& out, const char*& position, int length,
                                    const HeaderValueContext& context);

// Converts bytes and appends them: with address set the labels of the text
// are decoded as international domain names, otherwise the decoder converts
// them (without one, each byte is a Latin-1 character). Control characters
// below 128 that are not white space become a backslash and two upper-case
// hexadecimal digits. 0, or -2 when out of memory.
[[nodiscard]] int AppendConvertedText(std::u16string& out, CharsetDecoder* decoder, const char* bytes, int length,
                                      bool address);

}  // namespace velka
