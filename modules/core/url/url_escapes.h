#pragma once

namespace velka {

// The byte of two hexadecimal digits; 0 when either is not one.
int HexPairValue(int first, int second);

// Decode the percent escapes of a text of length characters in place: an
// escape whose two digits lie within the length and are both hexadecimal
// becomes its byte when that byte is 0x20 or above, or ESC (0x1B); other
// escapes stay as written. The length is updated and answered; a shortened
// text is terminated at its new length.
int UnescapeUrl8(char* text, int* length);
// The UTF-16 twin: decoded bytes become the units of the same value.
int UnescapeUrl(char16_t* text, int* length);

// What UnescapeUrlForDisplay decodes besides UTF-8 sequences.
enum UrlDisplayMode : int {
    kUrlDisplayPrintable = 0,        // bytes from 0x20 up (also mode 1)
    kUrlDisplayPrintableToo = 1,
    kUrlDisplayWithLineBreaks = 2,   // also CR and LF
    kUrlDisplayUnreserved = 3,       // only unreserved ASCII bytes
};

// Decodes the escapes of a UTF-16 URL in place for showing it, up to the
// first "?" (the query stays as written). With UTF-8 escapes on (the
// preference "UTF8 Escape URLs"), escaped two- and three-byte UTF-8
// sequences become their character and other bytes from 0x80 up stay
// escaped; the mode decides the rest. Answers the new length, also stored
// in length.
int UnescapeUrlForDisplay(char16_t* text, int* length, int mode);

// The preference store hands over "UTF8 Escape URLs" (default on) when it
// reads the preferences.
void SetUtf8EscapeUrls(bool on);
// The setting handed over last.
bool IsUtf8EscapeUrlsOn();

}  // namespace velka
