/*
 * Turns an item's number into marker text in a buffer the caller owns. MakeListMarkerText picks a
 * numeral writer by style, puts the affix before or after the number, and ends the text through
 * Finish. The writers share one MarkerWriter and leave one unit free for the terminator, so a
 * short buffer yields a shortened or empty text, not an overrun.
 */
#include "layout/lists/list_marker_text.h"

#include <cstdio>

#include "style/vocabulary/css_vocabulary.h"

namespace velka {

namespace {

constexpr int kLowerRoman = 353;
constexpr int kUpperRoman = 354;
constexpr int kLowerAlpha = 355;
constexpr int kUpperAlpha = 356;
constexpr int kLowerGreek = 357;
constexpr int kArmenian = 358;
constexpr int kGeorgian = 359;
constexpr int kLowerLatin = 360;
constexpr int kUpperLatin = 361;
constexpr int kDecimalLeadingZero = 363;
constexpr int kFirstBullet = 96;
constexpr int kLastBullet = 99;

// Decimal numbers need this much room and are cut to this length.
constexpr int kDecimalRoom = 33;
constexpr int kDecimalDigits = 9;
// Roman numbers need this much room; above the limit they are dots.
constexpr int kRomanRoom = 6;
constexpr int kRomanLimit = 3999;

// Writes into a buffer of a fixed capacity, counting what it wrote.
class MarkerWriter {
public:
    MarkerWriter(char16_t* buffer, int size) : buffer_(buffer), size_(size) {}
    int Free() const { return size_ - length_; }
    int Length() const { return length_; }
    // Nothing is checked here: the caller must make sure that Free() is above 1, or the terminator
    // that Finish writes lands past the buffer.
    void Put(char16_t c) { buffer_[length_++] = c; }
    // Writes the text when it fits with the terminator: false otherwise.
    bool PutText(const char16_t* text) {
        int n = 0;
        while (text[n]) ++n;
        if (n >= Free()) return false;
        for (int i = 0; i < n; ++i) Put(text[i]);
        return true;
    }
    // Writes the digits (least significant first), keeping the least
    // significant ones that fit with the terminator.
    void PutReversed(const char16_t* digits, int count) {
        // The digits kept are the last ones of the number, and they are written back to front to
        // restore reading order.
        int room = Free() - 1;
        if (count > room) count = room;
        for (int i = count - 1; i >= 0; --i) Put(digits[i]);
    }
    int Finish() {
        buffer_[length_] = 0;
        return length_;
    }

private:
    char16_t* buffer_;
    int size_;
    int length_ = 0;
};

// Takes the largest value that still fits, over and over; the subtractive pairs stand in the
// table, so 1994 becomes M, CM, XC, IV. Zero and negative numbers write nothing, and a symbol that
// no longer fits ends the number early.
void WriteRoman(MarkerWriter& out, int value, bool lower) {
    static const char16_t* const kSymbols[] = {u"M",  u"CM", u"D",  u"CD", u"C",  u"XC", u"L",
                                               u"XL", u"X",  u"IX", u"V",  u"IV", u"I"};
    static const int kValues[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    // This check also guarantees that the four dots fit with the terminator.
    if (out.Free() < kRomanRoom) return;
    if (value > kRomanLimit) {
        out.PutText(u"....");
        return;
    }
    int rest = value;
    while (rest > 0) {
        int i = 0;
        while (kValues[i] > rest) ++i;
        const char16_t* symbol = kSymbols[i];
        int length = symbol[1] ? 2 : 1;
        if (length >= out.Free()) return;
        for (int k = 0; k < length; ++k) out.Put(lower ? static_cast<char16_t>(symbol[k] + (u'a' - u'A')) : symbol[k]);
        rest -= kValues[i];
    }
}

// The bijective numeral over the letters: 1 is the first letter, and 0
// counts as 1.
void WriteAlphabetic(MarkerWriter& out, int value, const char16_t* letters, int count) {
    if (value < 0) return;
    char16_t digits[16];
    int n = 0;
    // Taking 1 off at each step leaves the numeral without a zero digit. For 28 and 26 letters v
    // is 27, which gives b, then 27 / 26 - 1 = 0, which gives a, then -1 ends the loop; reversed,
    // the text is ab.
    for (int v = value > 0 ? value - 1 : 0; v >= 0 && n < 16; v = v / count - 1) digits[n++] = letters[v % count];
    out.PutReversed(digits, n);
}

// The symbols run parallel to kValues, so a table passed in needs 38 entries in the same
// descending order. 1996 takes the entries for 1000, 900, 90 and 6; a number above 20000 repeats
// the first entry, as 45000 does twice before the one for 5000.
void WriteAdditive(MarkerWriter& out, int value, const char16_t* symbols) {
    static const int kValues[] = {20000, 10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 900, 800,
                                  700,   600,   500,  400,  300,  200,  100,  90,   80,   70,   60,   50,   40,
                                  30,    20,    10,   9,    8,    7,    6,    5,    4,    3,    2,    1};
    if (value == 0) return;
    // The question marks fill the buffer up to the terminator, so an affix meant to follow no
    // longer fits and is left out.
    if (value < 0) {
        while (out.Free() > 1) out.Put(u'?');
        return;
    }
    int rest = value;
    while (rest > 0 && out.Free() > 1) {
        int i = 0;
        while (kValues[i] > rest) ++i;
        out.Put(symbols[i]);
        rest -= kValues[i];
    }
}

void WriteDecimal(MarkerWriter& out, int value) {
    // With less room no digit is written at all, though an affix after the number may still be.
    if (out.Free() < kDecimalRoom) return;
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", value);
    if (n > kDecimalDigits) n = kDecimalDigits;
    for (int i = 0; i < n; ++i) out.Put(static_cast<char16_t>(text[i]));
}

}  // namespace

int MakeListMarkerText(int value, int style, const char16_t* affix, char16_t* buffer, int size, bool affix_first) {
    if (!buffer || size < 1) return 0;
    MarkerWriter out(buffer, size);
    // PutText writes all or nothing, so an affix that does not fit leaves an empty text and the
    // number is not tried.
    if (affix && affix_first && !out.PutText(affix)) return out.Finish();
    static const char16_t kLatinLower[] = u"abcdefghijklmnopqrstuvwxyz";
    static const char16_t kLatinUpper[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char16_t kGreek[] = u"αβγδεζηθικλμνξοπρστυφχψω";
    static const char16_t kArmenianSymbols[] = {
        0x0556, 0x0555, 0x0554, 0x0553, 0x0552, 0x0551, 0x0550, 0x054F, 0x054E, 0x054D, 0x054C, 0x054B, 0x054A,
        0x0549, 0x0548, 0x0547, 0x0546, 0x0545, 0x0544, 0x0543, 0x0542, 0x0541, 0x0540, 0x053F, 0x053E, 0x053D,
        0x053C, 0x053B, 0x053A, 0x0539, 0x0538, 0x0537, 0x0536, 0x0535, 0x0534, 0x0533, 0x0532, 0x0531};
    static const char16_t kGeorgianSymbols[] = {
        u'?',   0x10F5, 0x10F0, 0x10EF, 0x10F4, 0x10EE, 0x10ED, 0x10EC, 0x10EB, 0x10EA, 0x10E9, 0x10E8, 0x10E7,
        0x10E6, 0x10E5, 0x10E4, 0x10E3, 0x10E2, 0x10E1, 0x10E0, 0x10DF, 0x10DE, 0x10DD, 0x10F2, 0x10DC, 0x10DB,
        0x10DA, 0x10D9, 0x10D8, 0x10D7, 0x10F1, 0x10D6, 0x10D5, 0x10D4, 0x10D3, 0x10D2, 0x10D1, 0x10D0};
    switch (style) {
        case kLowerRoman:
        case kUpperRoman:
            WriteRoman(out, value, style == kLowerRoman);
            break;
        case kLowerAlpha:
        case kLowerLatin:
            WriteAlphabetic(out, value, kLatinLower, 26);
            break;
        case kUpperAlpha:
        case kUpperLatin:
            WriteAlphabetic(out, value, kLatinUpper, 26);
            break;
        case kLowerGreek:
            WriteAlphabetic(out, value, kGreek, 24);
            break;
        case kArmenian:
            WriteAdditive(out, value, kArmenianSymbols);
            break;
        case kGeorgian:
            WriteAdditive(out, value, kGeorgianSymbols);
            break;
        case kDecimalLeadingZero:
            // The zero makes 7 into 07. It uses one unit before WriteDecimal checks its room, so
            // these values need 34 free units instead of 33.
            if (value >= 0 && value < 10 && out.Free() > 1) out.Put(u'0');
            WriteDecimal(out, value);
            break;
        default:
            // Bullet styles get no number, only the affix; any other style without a case above is
            // written in decimal.
            if (style >= kFirstBullet && style <= kLastBullet) break;
            WriteDecimal(out, value);
            break;
    }
    // The affix is dropped whole when it does not fit. With a full stop, 4 in lower roman gives
    // iv. and the length 3, which leaves out the terminator.
    if (affix && !affix_first) out.PutText(affix);
    return out.Finish();
}

// The test is a range, so it depends on the numbering keywords standing together in the
// vocabulary, from decimal to katakana-iroha. NumberListItem and PaintListMarker both use it to
// choose between text and a bullet.
bool IsNumbering(int style) { return style >= kCssKeywordDecimal && style <= kCssKeywordKatakanaIroha; }

}  // namespace velka
