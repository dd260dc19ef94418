/*
 * Turns character references into the characters they stand for, within the caller's buffer.
 * DecodeCharacterReferences scans once from left to right, parses numeric references itself, takes
 * named ones to LookupEntity, and hands the code point to WriteCodePoint, which applies the
 * special cases and writes UTF-16. The entity table and its name index are built at compile time;
 * the windows-1252 characters are the one piece of state filled at run time, on first need.
 */
#include "doctree/text/character_references.h"

#include <array>
#include <string_view>

#include "core/text/name_groups.h"
#include "doctree/text/character_classes.h"
#include "encodings/tables/abstract_char_table_store.h"

namespace velka {
namespace {

struct Entity {
    std::string_view name;
    int code;
};

// Grouped by length; names compare case-sensitively.
constexpr Entity kEntities[] = {
    {"GT", 62},
    {"LT", 60},
    {"Mu", 924},
    {"Nu", 925},
    {"Pi", 928},
    {"Xi", 926},
    {"ge", 8805},
    {"gt", 62},
    {"le", 8804},
    {"lt", 60},
    {"mu", 956},
    {"ne", 8800},
    {"ni", 8715},
    {"nu", 957},
    {"or", 8744},
    {"pi", 960},
    {"xi", 958},
    {"AMP", 38},
    {"Chi", 935},
    {"ETH", 208},
    {"Eta", 919},
    {"Phi", 934},
    {"Psi", 936},
    {"Rho", 929},
    {"Tau", 932},
    {"amp", 38},
    {"and", 8743},
    {"ang", 8736},
    {"cap", 8745},
    {"chi", 967},
    {"cup", 8746},
    {"deg", 176},
    {"eta", 951},
    {"eth", 240},
    {"int", 8747},
    {"loz", 9674},
    {"lrm", 8206},
    {"not", 172},
    {"phi", 966},
    {"piv", 982},
    {"psi", 968},
    {"reg", 174},
    {"rho", 961},
    {"rlm", 8207},
    {"shy", 173},
    {"sim", 8764},
    {"sub", 8834},
    {"sum", 8721},
    {"sup", 8835},
    {"tau", 964},
    {"uml", 168},
    {"yen", 165},
    {"zwj", 8205},
    {"Auml", 196},
    {"Beta", 914},
    {"COPY", 169},
    {"Euml", 203},
    {"Iota", 921},
    {"Iuml", 207},
    {"Ouml", 214},
    {"QUOT", 34},
    {"Uuml", 220},
    {"Yuml", 376},
    {"Zeta", 918},
    {"apos", 39},
    {"auml", 228},
    {"beta", 946},
    {"bull", 8226},
    {"cent", 162},
    {"circ", 710},
    {"cong", 8773},
    {"copy", 169},
    {"dArr", 8659},
    {"darr", 8595},
    {"emsp", 8195},
    {"ensp", 8194},
    {"euml", 235},
    {"euro", 8364},
    {"fnof", 402},
    {"hArr", 8660},
    {"harr", 8596},
    {"iota", 953},
    {"isin", 8712},
    {"iuml", 239},
    {"lArr", 8656},
    {"lang", 9001},
    {"larr", 8592},
    {"macr", 175},
    {"nbsp", 160},
    {"nsub", 8836},
    {"ordf", 170},
    {"ordm", 186},
    {"ouml", 246},
    {"para", 182},
    {"part", 8706},
    {"perp", 8869},
    {"prod", 8719},
    {"prop", 8733},
    {"quot", 34},
    {"rArr", 8658},
    {"rang", 9002},
    {"rarr", 8594},
    {"real", 8476},
    {"sdot", 8901},
    {"sect", 167},
    {"sube", 8838},
    {"sup1", 185},
    {"sup2", 178},
    {"sup3", 179},
    {"supe", 8839},
    {"uArr", 8657},
    {"uarr", 8593},
    {"uuml", 252},
    {"yuml", 255},
    {"zeta", 950},
    {"zwnj", 8204},
    {"AElig", 198},
    {"Acirc", 194},
    {"Alpha", 913},
    {"Aring", 197},
    {"Delta", 916},
    {"Ecirc", 202},
    {"Gamma", 915},
    {"Icirc", 206},
    {"Kappa", 922},
    {"OElig", 338},
    {"Ocirc", 212},
    {"Omega", 937},
    {"Prime", 8243},
    {"Sigma", 931},
    {"THORN", 222},
    {"Theta", 920},
    {"Ucirc", 219},
    {"acirc", 226},
    {"acute", 180},
    {"aelig", 230},
    {"alpha", 945},
    {"aring", 229},
    {"asymp", 8776},
    {"bdquo", 8222},
    {"cedil", 184},
    {"clubs", 9827},
    {"crarr", 8629},
    {"delta", 948},
    {"diams", 9830},
    {"ecirc", 234},
    {"empty", 8709},
    {"equiv", 8801},
    {"exist", 8707},
    {"frasl", 8260},
    {"gamma", 947},
    {"icirc", 238},
    {"iexcl", 161},
    {"image", 8465},
    {"infin", 8734},
    {"kappa", 954},
    {"laquo", 171},
    {"lceil", 8968},
    {"ldquo", 8220},
    {"lsquo", 8216},
    {"mdash", 8212},
    {"micro", 181},
    {"minus", 8722},
    {"nabla", 8711},
    {"ndash", 8211},
    {"notin", 8713},
    {"ocirc", 244},
    {"oelig", 339},
    {"oline", 8254},
    {"omega", 969},
    {"oplus", 8853},
    {"pound", 163},
    {"prime", 8242},
    {"radic", 8730},
    {"raquo", 187},
    {"rceil", 8969},
    {"rdquo", 8221},
    {"rsquo", 8217},
    {"sbquo", 8218},
    {"sigma", 963},
    {"szlig", 223},
    {"theta", 952},
    {"thorn", 254},
    {"tilde", 732},
    {"times", 215},
    {"trade", 8482},
    {"ucirc", 251},
    {"upsih", 978},
    {"Aacute", 193},
    {"Agrave", 192},
    {"Atilde", 195},
    {"Ccedil", 199},
    {"Dagger", 8225},
    {"Eacute", 201},
    {"Egrave", 200},
    {"Iacute", 205},
    {"Igrave", 204},
    {"Lambda", 923},
    {"Ntilde", 209},
    {"Oacute", 211},
    {"Ograve", 210},
    {"Oslash", 216},
    {"Otilde", 213},
    {"Scaron", 352},
    {"Uacute", 218},
    {"Ugrave", 217},
    {"Yacute", 221},
    {"aacute", 225},
    {"agrave", 224},
    {"atilde", 227},
    {"brvbar", 166},
    {"ccedil", 231},
    {"curren", 164},
    {"dagger", 8224},
    {"divide", 247},
    {"eacute", 233},
    {"egrave", 232},
    {"forall", 8704},
    {"frac12", 189},
    {"frac14", 188},
    {"frac34", 190},
    {"hearts", 9829},
    {"hellip", 8230},
    {"iacute", 237},
    {"igrave", 236},
    {"iquest", 191},
    {"lambda", 955},
    {"lfloor", 8970},
    {"lowast", 8727},
    {"lsaquo", 8249},
    {"middot", 183},
    {"ntilde", 241},
    {"oacute", 243},
    {"ograve", 242},
    {"oslash", 248},
    {"otilde", 245},
    {"otimes", 8855},
    {"permil", 8240},
    {"plusmn", 177},
    {"rfloor", 8971},
    {"rsaquo", 8250},
    {"scaron", 353},
    {"sigmaf", 962},
    {"spades", 9824},
    {"there4", 8756},
    {"thinsp", 8201},
    {"uacute", 250},
    {"ugrave", 249},
    {"weierp", 8472},
    {"yacute", 253},
    {"Epsilon", 917},
    {"Omicron", 927},
    {"Upsilon", 933},
    {"alefsym", 8501},
    {"epsilon", 949},
    {"omicron", 959},
    {"upsilon", 965},
    {"thetasym", 977},
};

constexpr int kEntityCount = sizeof kEntities / sizeof kEntities[0];

// Keeps the order of kEntities, because LookupEntity uses the index found among these names
// directly as an index into kEntities.
consteval std::array<std::string_view, kEntityCount> EntityNames() {
    std::array<std::string_view, kEntityCount> names{};
    for (int i = 0; i < kEntityCount; ++i) names[i] = kEntities[i].name;
    return names;
}

constexpr NameGroups<kEntityCount, 8> kEntityNames(EntityNames());

constexpr char16_t kReplacement = 0xFFFD;

// The windows-1252 characters of the codes 128..159, taken from the
// conversion-table store once it has the table and kept from then on.
const char16_t* Windows1252Controls() {
    // The table holds two bytes for each code from 128 up, low byte first, so 256 bytes cover
    // 128..255 and the first 32 pairs are the ones wanted: the bytes AC 20 give 0x20AC for code
    // 128. The units are copied because the borrowed table object ends with the block. When the
    // table is not there, loaded stays false and the next call tries again.
    static char16_t units[32];
    static bool loaded = false;
    if (!loaded) {
        BorrowedCharTable table("windows-1252");
        if (!table.data() || table.size() != 256) return nullptr;
        for (int i = 0; i < 32; ++i) units[i] = static_cast<char16_t>(table.data()[2 * i] | table.data()[2 * i + 1] << 8);
        loaded = true;
    }
    return units;
}

// Runs after LookupEntity has already found the name with its case respected, so folding here
// merely lets "amp" match "AMP"; a mixed form such as "Amp" has no entry and is refused before. In
// strict mode "&lt=1" thus becomes "<=1", while "&copy=1" stays as written, which keeps URL
// parameters whole.
bool IsStrictlyAcceptedWithoutSemicolon(const char16_t* name, int length) {
    static constexpr std::string_view kNames[] = {"GT", "LT", "AMP", "QUOT"};
    for (std::string_view accepted : kNames) {
        // Equal lengths are needed before the comparison, which indexes both names with the same
        // i.
        if (static_cast<int>(accepted.size()) != length) continue;
        int i = 0;
        while (i < length && UpperAscii(name[i]) == accepted[i]) ++i;
        if (i == length) return true;
    }
    return false;
}

// Writes a decoded code point at out; answers the new write position.
char16_t* WriteCodePoint(char16_t* out, long code, bool drop_tab, bool nbsp_to_space) {
    if (code == 0) return out;
    if (code == 9 && drop_tab) return out;
    // These codes are control characters in Unicode, but pages use them for windows-1252
    // punctuation, so 128 gives the euro sign. U+FFFD is written while the table cannot be had.
    if (code >= 128 && code <= 159) {
        const char16_t* controls = Windows1252Controls();
        *out++ = controls ? controls[code - 128] : kReplacement;
        return out;
    }
    if (code == 160 && nbsp_to_space) {
        *out++ = ' ';
        return out;
    }
    // Values beyond Unicode and lone surrogate halves would make invalid UTF-16, so each becomes
    // one U+FFFD. This test must come before the pair is built below.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        *out++ = kReplacement;
        return out;
    }
    // Splits the code into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
    // give 0xD83D, and the low ten bits 0x200 give 0xDE00. The low half needs no subtraction,
    // since 0x10000 has no bits there.
    if (code > 0xFFFF) {
        *out++ = static_cast<char16_t>(0xD800 | ((code - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        return out;
    }
    *out++ = static_cast<char16_t>(code);
    return out;
}

}  // namespace

// Answering 0 for an unknown name is unambiguous because no entry of the table has code 0. The
// callback passes each unit on unchanged, so "Eta" and "eta" stay different names.
int LookupEntity(const char16_t* name, int length) {
    const int index = kEntityNames.Find(name, length, [](char16_t c) { return static_cast<unsigned>(c); });
    return index < 0 ? 0 : kEntities[index].code;
}

// The output is written over the input, which works because a reference is never shorter than what
// it decodes to: even a surrogate pair needs at least "&#65536", seven units for two. The buffer
// must have one unit beyond length for the terminator. Decoded output is not scanned again, so
// "&amp;lt;" gives "&lt;" and not "<".
int DecodeCharacterReferences(char16_t* text, int length, ReferenceMode mode, bool drop_tab, bool nbsp_to_space) {
    if (!text) return 0;
    const char16_t* in = text;
    const char16_t* end = text + length;
    char16_t* out = text;
    while (in < end) {
        if (*in != '&') {
            *out++ = *in++;
            continue;
        }
        const char16_t* p = in + 1;
        if (p < end && *p == '#') {
            ++p;
            // A text that ends in "&#" has no number to read, so both characters are kept as they
            // are.
            if (p == end) {
                *out++ = *in++;
                *out++ = *in++;
                break;
            }
            const bool hex = *p == 'x' || *p == 'X';
            if (hex) ++p;
            long code = 0;
            for (; p < end; ++p) {
                int digit;
                if (IsAsciiDigit(*p)) {
                    digit = *p - '0';
                } else if (hex && *p >= 'a' && *p <= 'f') {
                    digit = *p - 'a' + 10;
                } else if (hex && *p >= 'A' && *p <= 'F') {
                    digit = *p - 'A' + 10;
                } else {
                    break;
                }
                // Once the value exceeds 0x10FFFF it stops growing, so a long row of digits cannot
                // overflow; the remaining digits are still consumed, and WriteCodePoint then gives
                // U+FFFD.
                if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + digit;
            }
            // The semicolon is optional for numeric references in both modes; mode matters only
            // for names.
            if (p < end && *p == ';') ++p;
            // Covers a written zero as well as missing digits: "&#xg" becomes U+FFFD followed by
            // "g".
            if (code == 0) {
                *out++ = kReplacement;
            } else {
                out = WriteCodePoint(out, code, drop_tab, nbsp_to_space);
            }
            in = p;
            continue;
        }
        // The name is the longest run of letters and digits and must match as a whole, so "&ltx"
        // is looked up as "ltx" and stays text.
        const char16_t* name = p;
        while (p < end && IsAsciiAlphanumeric(*p)) ++p;
        const int name_length = static_cast<int>(p - name);
        const int code = LookupEntity(name, name_length);
        const bool has_semicolon = p < end && *p == ';';
        // A refused reference gives up just its "&"; scanning goes on at the next character, so
        // the letters of the name pass through as ordinary text.
        if (!code || (!has_semicolon && mode == ReferenceMode::kStrict &&
                      !IsStrictlyAcceptedWithoutSemicolon(name, name_length))) {
            *out++ = *in++;
            continue;
        }
        if (has_semicolon) ++p;
        out = WriteCodePoint(out, code, drop_tab, nbsp_to_space);
        in = p;
    }
    *out = 0;
    return static_cast<int>(out - text);
}

}  // namespace velka
