/*
 * Turns UnicodeData.txt, Blocks.txt and LineBreak.txt into four tables for the characters of the
 * BMP: two case mappings, the block ranges, and one byte of line-break bits per character.
 * ReadUnicodeData has to run first, because the case tables take their mappings and the line-break
 * table its categories from the CharacterData it fills. Small text helpers cut the files into
 * lines, fields and code point ranges for all of them. The first step that fails ends the run, and
 * tables added before it stay in the TableSet.
 */
#include "unicode_tables.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace velka::chartables {

namespace {

// Code points below this fit a 16-bit entry. It is also the length of the per-character arrays, so
// a code read from a file must be compared with it before it is used as an index.
constexpr std::uint32_t kBmpSize = 0x10000;
// Beyond this the case users map the full-width Latin letters themselves,
// so the case tables stop before it.
constexpr std::uint32_t kFullWidthCapitalA = 0xFF21;

// The carriage return is stripped at the end only, which lets files with CRLF line ends read like
// the others.
std::string Trim(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// An empty field between two separators is kept, but one after the last separator is dropped:
// "a;;b" gives three fields, "a;b;" only two. Field counts in the callers depend on this.
std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

// Reads the data lines of a database file, comments and blank lines removed.
bool ReadDataLines(const std::string& path, std::vector<std::string>& lines) {
    // The lines are appended to the vector, trimmed and in file order. Without a '#', find gives
    // npos and substr keeps the whole line.
    std::ifstream file(path);
    if (!file) {
        std::fprintf(stderr, "chartables: cannot read %s (install the unicode-data package)\n", path.c_str());
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line.substr(0, line.find('#')));
        if (!line.empty()) lines.push_back(line);
    }
    // A file that opens but holds no data counts as a failure too, since a table made from it
    // would be empty.
    return !lines.empty();
}

// "0041" or "0041..005A" -> the first and last code point.
bool ParseRange(const std::string& text, std::uint32_t& first, std::uint32_t& last) {
    // Without ".." dots is npos, so the first substr takes the whole text and last becomes first.
    // The numbers are hexadecimal: "0041..005A" gives 0x41 and 0x5A.
    std::size_t dots = text.find("..");
    try {
        first = static_cast<std::uint32_t>(std::stoul(text.substr(0, dots), nullptr, 16));
        last = dots == std::string::npos
                   ? first
                   : static_cast<std::uint32_t>(std::stoul(text.substr(dots + 2), nullptr, 16));
    } catch (const std::exception&) {
        // stoul throws on text without digits or a number out of range. First may already be set
        // by then, so callers must not use the results after false.
        return false;
    }
    return first <= last && last <= 0x10FFFF;
}

// Three arrays indexed by code point, each kBmpSize long once ReadUnicodeData has filled them.
struct CharacterData {
    std::vector<std::uint16_t> upper, lower;
    std::vector<std::string> category;
};

bool ReadUnicodeData(const std::string& folder, CharacterData& data) {
    std::vector<std::string> lines;
    if (!ReadDataLines(folder + "/UnicodeData.txt", lines)) return false;
    data.upper.resize(kBmpSize);
    data.lower.resize(kBmpSize);
    // "Cn" is the category of unassigned characters and stands for each code point without a line
    // of its own. That includes the inside of the large ranges, such as the CJK ideographs, for
    // which the file lists only the first and last character.
    data.category.assign(kBmpSize, "Cn");
    // Every character starts out mapped to itself, so AddCaseTable can tell a real mapping by its
    // differing from the index.
    for (std::uint32_t code = 0; code < kBmpSize; ++code) data.upper[code] = data.lower[code] = code;
    for (const std::string& line : lines) {
        std::vector<std::string> fields = Split(line, ';');
        std::uint32_t code, unused;
        // A full line has 15 fields, but Split drops the last one when it is empty, as in the line
        // of "A", which has no title-case mapping. 14 fields are therefore enough, and they reach
        // up to the lower-case mapping in field 13.
        if (fields.size() < 14 || !ParseRange(fields[0], code, unused)) {
            std::fprintf(stderr, "chartables: bad UnicodeData.txt line: %s\n", line.c_str());
            return false;
        }
        // Lines beyond the BMP are still checked for their form above, then passed over, as the
        // arrays end at kBmpSize.
        if (code >= kBmpSize) continue;
        data.category[code] = fields[2];
        // Simple mappings only; a mapping that leaves the BMP cannot be a
        // 16-bit table entry and keeps the character unchanged.
        std::uint32_t target, unused_last;
        // Field 12 is the upper-case and field 13 the lower-case mapping: the line of U+0061 has
        // 0041 in field 12, so upper[0x61] becomes 0x41. An empty field leaves the character
        // mapped to itself.
        if (!fields[12].empty() && ParseRange(fields[12], target, unused_last) && target < kBmpSize)
            data.upper[code] = static_cast<std::uint16_t>(target);
        if (!fields[13].empty() && ParseRange(fields[13], target, unused_last) && target < kBmpSize)
            data.lower[code] = static_cast<std::uint16_t>(target);
    }
    return true;
}

// A case table covers the characters up to its last mapping below U+FF21;
// its users handle the full-width letters beyond it, so any other mapping
// there would be lost and is reported.
bool AddCaseTable(const char* name, const std::vector<std::uint16_t>& mapping, int full_width_shift,
                  TableSet& tables) {
    // Length ends up one past the last character that maps elsewhere, so characters at or after
    // the table's length below U+FF21 map to themselves. Readers have to check the length before
    // indexing.
    std::uint32_t length = 0;
    for (std::uint32_t code = 0; code < kBmpSize; ++code) {
        if (mapping[code] == code) continue;
        if (code < kFullWidthCapitalA) {
            // The scan goes upwards, so the last assignment holds the highest mapped character.
            length = code + 1;
        } else if (static_cast<int>(mapping[code]) - static_cast<int>(code) != full_width_shift) {
            // Full-width letters pass when they move by exactly the given shift: U+FF41 to U+FF21
            // is -0x20 in the upper table, U+FF21 to U+FF41 is +0x20 in the lower one.
            std::fprintf(stderr, "chartables: %s: U+%04X maps beyond the table's reach\n", name, code);
            return false;
        }
    }
    tables.AddUnits(name, std::vector<std::uint16_t>(mapping.begin(), mapping.begin() + length));
    return true;
}

// Block numbers are the Unicode-subset bits of font signatures (OpenType
// OS/2 ulUnicodeRange1-4); the ranges come from Blocks.txt.
struct BlockBit {
    // Must match the name in Blocks.txt letter for letter, since AddBlockTable looks it up by
    // exact comparison.
    const char* name;
    std::uint8_t bit;
};
// Several blocks may share a bit, and each still gets a row of its own. List only blocks that lie
// wholly in the BMP: any other is skipped by AddBlockTable, stays among the unused names and makes
// it fail.
constexpr BlockBit kBlockBits[] = {
    {"Basic Latin", 0},
    {"Latin-1 Supplement", 1},
    {"Latin Extended-A", 2},
    {"Latin Extended-B", 3},
    {"IPA Extensions", 4},
    {"Phonetic Extensions", 4},
    {"Phonetic Extensions Supplement", 4},
    {"Spacing Modifier Letters", 5},
    {"Modifier Tone Letters", 5},
    {"Combining Diacritical Marks", 6},
    {"Combining Diacritical Marks Supplement", 6},
    {"Greek and Coptic", 7},
    {"Coptic", 8},
    {"Cyrillic", 9},
    {"Cyrillic Supplement", 9},
    {"Cyrillic Extended-A", 9},
    {"Cyrillic Extended-B", 9},
    {"Armenian", 10},
    {"Hebrew", 11},
    {"Vai", 12},
    {"Arabic", 13},
    {"Arabic Supplement", 13},
    {"NKo", 14},
    {"Devanagari", 15},
    {"Bengali", 16},
    {"Gurmukhi", 17},
    {"Gujarati", 18},
    {"Oriya", 19},
    {"Tamil", 20},
    {"Telugu", 21},
    {"Kannada", 22},
    {"Malayalam", 23},
    {"Thai", 24},
    {"Lao", 25},
    {"Georgian", 26},
    {"Georgian Supplement", 26},
    {"Balinese", 27},
    {"Hangul Jamo", 28},
    {"Latin Extended Additional", 29},
    {"Latin Extended-C", 29},
    {"Latin Extended-D", 29},
    {"Greek Extended", 30},
    {"General Punctuation", 31},
    {"Supplemental Punctuation", 31},
    {"Superscripts and Subscripts", 32},
    {"Currency Symbols", 33},
    {"Combining Diacritical Marks for Symbols", 34},
    {"Letterlike Symbols", 35},
    {"Number Forms", 36},
    {"Arrows", 37},
    {"Supplemental Arrows-A", 37},
    {"Supplemental Arrows-B", 37},
    {"Miscellaneous Symbols and Arrows", 37},
    {"Mathematical Operators", 38},
    {"Supplemental Mathematical Operators", 38},
    {"Miscellaneous Mathematical Symbols-A", 38},
    {"Miscellaneous Mathematical Symbols-B", 38},
    {"Miscellaneous Technical", 39},
    {"Control Pictures", 40},
    {"Optical Character Recognition", 41},
    {"Enclosed Alphanumerics", 42},
    {"Box Drawing", 43},
    {"Block Elements", 44},
    {"Geometric Shapes", 45},
    {"Miscellaneous Symbols", 46},
    {"Dingbats", 47},
    {"CJK Symbols and Punctuation", 48},
    {"Hiragana", 49},
    {"Katakana", 50},
    {"Katakana Phonetic Extensions", 50},
    {"Bopomofo", 51},
    {"Bopomofo Extended", 51},
    {"Hangul Compatibility Jamo", 52},
    {"Phags-pa", 53},
    {"Enclosed CJK Letters and Months", 54},
    {"CJK Compatibility", 55},
    {"Hangul Syllables", 56},
    {"High Surrogates", 57},
    {"High Private Use Surrogates", 57},
    {"Low Surrogates", 57},
    {"CJK Unified Ideographs", 59},
    {"CJK Radicals Supplement", 59},
    {"Kangxi Radicals", 59},
    {"Ideographic Description Characters", 59},
    {"CJK Unified Ideographs Extension A", 59},
    {"Kanbun", 59},
    {"Private Use Area", 60},
    {"CJK Strokes", 61},
    {"CJK Compatibility Ideographs", 61},
    {"Alphabetic Presentation Forms", 62},
    {"Arabic Presentation Forms-A", 63},
    {"Combining Half Marks", 64},
    {"Vertical Forms", 65},
    {"CJK Compatibility Forms", 65},
    {"Small Form Variants", 66},
    {"Arabic Presentation Forms-B", 67},
    {"Halfwidth and Fullwidth Forms", 68},
    {"Specials", 69},
    {"Tibetan", 70},
    {"Syriac", 71},
    {"Thaana", 72},
    {"Sinhala", 73},
    {"Myanmar", 74},
    {"Ethiopic", 75},
    {"Ethiopic Supplement", 75},
    {"Ethiopic Extended", 75},
    {"Cherokee", 76},
    {"Unified Canadian Aboriginal Syllabics", 77},
    {"Ogham", 78},
    {"Runic", 79},
    {"Khmer", 80},
    {"Khmer Symbols", 80},
    {"Mongolian", 81},
    {"Braille Patterns", 82},
    {"Yi Syllables", 83},
    {"Yi Radicals", 83},
    {"Tagalog", 84},
    {"Hanunoo", 84},
    {"Buhid", 84},
    {"Tagbanwa", 84},
    {"Variation Selectors", 91},
    {"Limbu", 93},
    {"Tai Le", 94},
    {"New Tai Lue", 95},
    {"Buginese", 96},
    {"Glagolitic", 97},
    {"Tifinagh", 98},
    {"Yijing Hexagram Symbols", 99},
    {"Syloti Nagri", 100},
    {"Sundanese", 112},
    {"Lepcha", 113},
    {"Ol Chiki", 114},
    {"Saurashtra", 115},
    {"Kayah Li", 116},
    {"Rejang", 117},
    {"Cham", 118},
};

// Rows of 6 bytes {block number, 0, first, last} in code order, ended by a
// row whose last code point is 0. BMP blocks without a subset bit get no row.
bool AddBlockTable(const std::string& folder, TableSet& tables) {
    std::vector<std::string> lines;
    if (!ReadDataLines(folder + "/Blocks.txt", lines)) return false;
    std::map<std::string, std::uint8_t> bits;
    // The map doubles as a checklist: a name is erased once its row is written, so what remains at
    // the end was not found.
    for (const BlockBit& entry : kBlockBits) bits.emplace(entry.name, entry.bit);
    std::vector<std::uint8_t> rows;
    for (const std::string& line : lines) {
        std::size_t semicolon = line.find(';');
        std::uint32_t first, last;
        if (semicolon == std::string::npos || !ParseRange(Trim(line.substr(0, semicolon)), first, last)) {
            std::fprintf(stderr, "chartables: bad Blocks.txt line: %s\n", line.c_str());
            return false;
        }
        auto found = bits.find(Trim(line.substr(semicolon + 1)));
        // Passes over blocks that have no subset bit and blocks that reach beyond the BMP, whose
        // ends do not fit 16 bits.
        if (found == bits.end() || last >= kBmpSize) continue;
        // "0370..03FF; Greek and Coptic" with bit 7 becomes the bytes 07 00 70 03 FF 03. Rows
        // follow the order of Blocks.txt, which is ascending; nothing here sorts them.
        rows.push_back(found->second);
        rows.push_back(0);
        AppendUnit(rows, static_cast<std::uint16_t>(first));
        AppendUnit(rows, static_cast<std::uint16_t>(last));
        bits.erase(found);
    }
    // Every name of the list must occur once, so that a renamed block cannot
    // silently lose its row.
    if (!bits.empty()) {
        std::fprintf(stderr, "chartables: Blocks.txt lacks the block \"%s\"\n", bits.begin()->first.c_str());
        return false;
    }
    // Six zero bytes form the closing row. Its last code point of 0 cannot be mistaken for a real
    // block, as even the first one ends at U+007F.
    rows.insert(rows.end(), 6, 0);
    tables.Add("uniblocks", std::move(rows));
    return true;
}

// Class bits read by line building: 1 a break may come before the
// character, 2 after it, 4 never before it, 8 never after it, 0x10 it stays
// with the character that follows (leading punctuation of a first letter).
constexpr std::uint8_t kBreakBefore = 1, kBreakAfter = 2, kNoBreakBefore = 4, kNoBreakAfter = 8,
                       kStaysWithNext = 0x10;

// Unicode line-breaking classes (UAX #14) reduced to those bits.
std::uint8_t ClassBits(const std::string& break_class) {
    // Built once, on the first call. A class that is not listed, such as AL for ordinary letters,
    // gives 0: no bit is set and the character has no rule of its own.
    static const std::map<std::string, std::uint8_t> kBits = {
        {"BA", kBreakAfter},
        {"HY", kBreakAfter},
        {"ZW", kBreakAfter},
        {"BB", kBreakBefore},
        {"B2", kBreakBefore | kBreakAfter},
        {"ID", kBreakBefore | kBreakAfter},
        {"H2", kBreakBefore | kBreakAfter},
        {"H3", kBreakBefore | kBreakAfter},
        {"JL", kBreakBefore | kBreakAfter},
        {"JV", kBreakBefore | kBreakAfter},
        {"JT", kBreakBefore | kBreakAfter},
        {"EB", kBreakBefore | kBreakAfter},
        {"EM", kBreakBefore | kBreakAfter},
        {"CJ", kNoBreakBefore},
        {"NS", kNoBreakBefore},
        {"CL", kNoBreakBefore},
        {"CP", kNoBreakBefore},
        {"EX", kNoBreakBefore},
        {"IS", kNoBreakBefore},
        {"SY", kNoBreakBefore},
        {"CM", kNoBreakBefore},
        {"IN", kNoBreakBefore},
        {"OP", kNoBreakAfter},
        {"GL", kNoBreakBefore | kNoBreakAfter},
        {"WJ", kNoBreakBefore | kNoBreakAfter},
        {"ZWJ", kNoBreakBefore | kNoBreakAfter},
    };
    auto found = kBits.find(break_class);
    return found == kBits.end() ? 0 : found->second;
}

// Needs the categories that ReadUnicodeData has put into data. The table is one byte per BMP
// character, indexed directly by code point.
bool AddLineBreakTable(const std::string& folder, const CharacterData& data, TableSet& tables) {
    std::vector<std::string> lines;
    if (!ReadDataLines(folder + "/LineBreak.txt", lines)) return false;
    std::vector<std::uint8_t> classes(kBmpSize, 0);
    for (const std::string& line : lines) {
        std::vector<std::string> fields = Split(line, ';');
        std::uint32_t first, last;
        // Comments are already cut off, so a line has exactly a range and a class. The fields are
        // trimmed because some files pad them with blanks.
        if (fields.size() != 2 || !ParseRange(Trim(fields[0]), first, last)) {
            std::fprintf(stderr, "chartables: bad LineBreak.txt line: %s\n", line.c_str());
            return false;
        }
        std::uint8_t bits = ClassBits(Trim(fields[1]));
        // The second condition cuts a range at the end of the BMP; a range that starts beyond it
        // writes nothing.
        for (std::uint32_t code = first; code <= last && code < kBmpSize; ++code) classes[code] = bits;
    }
    // Runs after the class loop because that loop assigns whole bytes and would wipe out this bit.
    // "(" has class OP and category Ps, so it ends as 8 | 0x10 = 0x18; "!" has EX and Po, which
    // gives 0x14.
    for (std::uint32_t code = 0; code < kBmpSize; ++code) {
        const std::string& category = data.category[code];
        if (category == "Ps" || category == "Pi" || category == "Pf" || category == "Po")
            classes[code] |= kStaysWithNext;
    }
    tables.Add("linebreak-table", std::move(classes));
    return true;
}

}  // namespace

// The && chain fixes the order: data is filled before the other steps read it, and a failure skips
// the rest.
bool AddUnicodeTables(const std::string& data_folder, TableSet& tables) {
    CharacterData data;
    return ReadUnicodeData(data_folder, data) && AddCaseTable("uni_upper", data.upper, -0x20, tables) &&
           AddCaseTable("uni_lower", data.lower, 0x20, tables) && AddBlockTable(data_folder, tables) &&
           AddLineBreakTable(data_folder, data, tables);
}

}  // namespace velka::chartables
