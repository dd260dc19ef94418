#include "url/hosts/race_encoding.h"

#include <cstdint>
#include <vector>

#include "core/text/ascii.h"

namespace velka {

namespace {

constexpr char16_t kRacePrefix[] = u"bq--";
constexpr char kBase32Digits[] = "abcdefghijklmnopqrstuvwxyz234567";
// The octets of a label's compressed form may not pass this (with its
// leading octet), so that the encoded label stays within 63 characters.
constexpr std::size_t kMostOctets = 36;
// The leading octet of a label written uncompressed, two octets a character.
constexpr std::uint8_t kUncompressedMark = 0xD8;
// In a compressed label: a character of row 0 among another row's, and the
// escape that stands for a low octet of 0xFF.
constexpr std::uint8_t kRowZeroEscape = 0xFF;
constexpr std::uint8_t kFfEscape = 0x99;
constexpr char16_t kUnencodable = 0x0099;

std::uint8_t Row(char16_t c) {
    return static_cast<std::uint8_t>(c >> 8);
}

std::uint8_t Cell(char16_t c) {
    return static_cast<std::uint8_t>(c & 0xFF);
}

// The label's octets: its one row other than row 0 (row 0 when it has no
// other) followed by each character's low octet, or, when it uses two rows
// besides row 0, the mark followed by each character's two octets. False
// when the label cannot be written so.
bool CompressLabel(const char16_t* label, std::size_t length, std::vector<std::uint8_t>& octets) {
    int row = -1;
    bool mixed = false;
    for (std::size_t i = 0; i < length; ++i) {
        if (label[i] == kUnencodable) return false;
        const std::uint8_t own = Row(label[i]);
        if (own == 0) continue;
        if (row < 0) row = own;
        else if (row != own) mixed = true;
    }
    if (mixed) {
        octets.push_back(kUncompressedMark);
        for (std::size_t i = 0; i < length; ++i) {
            octets.push_back(Row(label[i]));
            octets.push_back(Cell(label[i]));
        }
        return true;
    }
    const auto upper = static_cast<std::uint8_t>(row < 0 ? 0 : row);
    if (upper >= 0xD8 && upper <= 0xDB) return false;
    octets.push_back(upper);
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t cell = Cell(label[i]);
        if (Row(label[i]) != upper) {
            octets.push_back(kRowZeroEscape);
            octets.push_back(cell);
        } else if (cell == kRowZeroEscape) {
            octets.push_back(kRowZeroEscape);
            octets.push_back(kFfEscape);
        } else {
            octets.push_back(cell);
        }
    }
    return true;
}

}  // namespace

void RaceEncodeLabel(const char16_t* label, std::size_t length, std::u16string& out) {
    bool ascii = true;
    for (std::size_t i = 0; i < length; ++i) ascii = ascii && label[i] < 0x80;
    std::vector<std::uint8_t> octets;
    if (ascii || !CompressLabel(label, length, octets) || octets.size() > kMostOctets) {
        for (std::size_t i = 0; i < length; ++i) out += ascii ? label[i] : LowerAscii(label[i]);
        return;
    }
    out += kRacePrefix;
    // Five bits a digit, the last group filled with zero bits.
    std::uint32_t bits = 0;
    int count = 0;
    for (std::uint8_t octet : octets) {
        bits = (bits << 8) | octet;
        count += 8;
        while (count >= 5) {
            count -= 5;
            out += static_cast<char16_t>(kBase32Digits[(bits >> count) & 0x1F]);
        }
    }
    if (count > 0) out += static_cast<char16_t>(kBase32Digits[(bits << (5 - count)) & 0x1F]);
}

}  // namespace velka
