/*
 * Packs three or six hex digits into one integer, first channel in the lowest byte, and also
 * answers -1 for a null pointer.
 */
#include "style/parser/css_hex_color.h"

#include "style/parser/css_char_classes.h"

namespace velka {

int ReadHexColor(const char16_t* digits, int length) {
    if (!digits || (length != 3 && length != 6)) return -1;
    int channels[3];
    int per_channel = length / 3;
    for (int channel = 0; channel < 3; ++channel) {
        int value = 0;
        for (int i = 0; i < per_channel; ++i) {
            char16_t c = digits[channel * per_channel + i];
            if (!IsAsciiHexDigit(c)) return -1;
            value = value * 16 + AsciiHexValue(c);
        }
        // Multiplying by 17 repeats a single digit: b is 11, and 187 is 0xbb.
        channels[channel] = per_channel == 1 ? value * 17 : value;
    }
    return channels[0] | (channels[1] << 8) | (channels[2] << 16);
}

}  // namespace velka
