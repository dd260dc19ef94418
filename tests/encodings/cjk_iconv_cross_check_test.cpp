// Every two-byte sequence that the C library's iconv decodes to one
// character is decoded by our decoder too, and the GB18030 four-byte codes
// as well; the differences are listed and must be the ones our tables and
// decoding rules ask for.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "converter_harness.h"
#include "encodings/converters/charset_decoder.h"
#include "iconv_reference.h"
#include "table_file.h"

namespace velka {
namespace {

using test::Bytes;

// One character of iconv's per input sequence, the input converted alone.
class IconvOneCharacter {
public:
    // Naming the byte order keeps iconv from putting a byte order mark in front, which would make
    // each result 8 bytes instead of 4.
    explicit IconvOneCharacter(const char* charset) : converter_(iconv_open("UTF-32LE", charset)) {}
    ~IconvOneCharacter() {
        // iconv_open reports failure as -1 rather than null, and such a value must not be passed
        // to iconv_close.
        if (Ok()) iconv_close(converter_);
    }
    bool Ok() const { return converter_ != reinterpret_cast<iconv_t>(-1); }

    // The code point, or -1 when the bytes are not exactly one character or
    // give U+FFFD.
    long Decode(const std::uint8_t* bytes, std::size_t size) {
        // A call with null buffers returns the converter to its initial state, so a rejected or
        // cut-off sequence cannot affect the next one.
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        // Room for four code points, so a sequence that yields two characters shows up as 8 bytes
        // and is turned down by the size check.
        std::uint8_t output[16];
        // iconv takes a non-const input pointer but only moves the pointer and does not write to
        // the bytes.
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes));
        char* out = reinterpret_cast<char*>(output);
        std::size_t in_left = size, out_left = sizeof output;
        if (iconv(converter_, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) || in_left)
            return -1;
        if (sizeof output - out_left != 4) return -1;
        // UTF-32LE has the low byte first: 00 4E 00 00 gives 0x4E00. The top byte is widened to
        // long before its shift.
        const long code_point = output[0] | output[1] << 8 | output[2] << 16 | static_cast<long>(output[3]) << 24;
        return code_point == 0xFFFD ? -1 : code_point;
    }

private:
    iconv_t converter_;
};

struct Difference {
    Bytes bytes;
    long theirs;
    long ours;  // -1: U+FFFD
};

// Our code point of a UTF-16 result of one character, -1 for U+FFFD or
// anything that is not one character.
long OneCodePoint(const std::u16string& text) {
    if (text.size() == 1) return text[0] == 0xFFFD ? -1 : text[0];
    // Joins a surrogate pair: D840 DC00 gives 0x10000 + (0x40 << 10) + 0 = 0x20000. Two separate
    // characters, such as U+FFFD followed by @, fail this test and become -1.
    if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00)
        return 0x10000 + ((text[0] - 0xD800L) << 10) + (text[1] - 0xDC00);
    return -1;
}

// Decodes every sequence that iconv takes for one character with one of our
// decoders and answers the differences and the count compared. Each
// sequence is followed by a line feed, which ends whatever the decoder may
// still wait for, so one decoder serves every sequence.
std::vector<Difference> CrossCheck(const char* ours, const char* theirs, const std::vector<Bytes>& sequences,
                                   int& compared) {
    std::vector<Difference> differences;
    IconvOneCharacter reference(theirs);
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(ours));
    if (!reference.Ok() || !decoder) {
        ADD_FAILURE() << "no converter for " << ours;
        return differences;
    }
    compared = 0;
    for (const Bytes& sequence : sequences) {
        const long expected = reference.Decode(sequence.data(), sequence.size());
        // Sequences that iconv rejects are left out, so compared counts those that really had a
        // reference value.
        if (expected < 0) continue;
        ++compared;
        // The longest sequences built here have 4 bytes, and the line feed makes 5.
        std::uint8_t input[8];
        std::copy(sequence.begin(), sequence.end(), input);
        const int input_size = static_cast<int>(sequence.size()) + 1;
        input[input_size - 1] = '\n';
        std::uint8_t output[16];
        int read = 0;
        const int written = decoder->Convert(input, input_size, output, sizeof output, read);
        EXPECT_EQ(read, input_size);
        std::u16string text;
        for (int at = 0; at + 1 < written; at += 2) text.push_back(static_cast<char16_t>(output[at] | output[at + 1] << 8));
        // Stays -1 unless the line feed comes out last. For Big5 A4 40 0A the text is U+4E00 and a
        // line feed; with the line feed removed, 0x4E00 remains. Had the decoder swallowed the
        // line feed as a trail byte, the sequence would count as undecoded.
        long got = -1;
        if (!text.empty() && text.back() == u'\n') {
            text.pop_back();
            got = OneCodePoint(text);
        }
        if (got != expected) differences.push_back({sequence, expected, got});
    }
    return differences;
}

// Both ends of both ranges are included. Pairs outside the charset do no harm, since the
// comparison skips what iconv does not accept.
std::vector<Bytes> TwoByteSequences(int first_lead, int last_lead, int first_trail, int last_trail) {
    std::vector<Bytes> sequences;
    for (int lead = first_lead; lead <= last_lead; ++lead) {
        for (int trail = first_trail; trail <= last_trail; ++trail)
            sequences.push_back({static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)});
    }
    return sequences;
}

std::vector<Bytes> EucTwSequences() {
    std::vector<Bytes> sequences = TwoByteSequences(0xA1, 0xFE, 0xA1, 0xFE);
    // The supported planes 1, 2 and 14 (0xA1, 0xA2, 0xAE) and two others.
    for (std::uint8_t plane : {0xA1, 0xA2, 0xA3, 0xAE, 0xAF}) {
        // Each plane adds 94 * 94 = 8836 four-byte codes to the two-byte ones. 0xA1 is the long
        // form of plane 1, which the two-byte codes cover as well.
        for (const Bytes& pair : TwoByteSequences(0xA1, 0xFE, 0xA1, 0xFE))
            sequences.push_back({0x8E, plane, pair[0], pair[1]});
    }
    return sequences;
}

std::vector<Bytes> EucJpSequences() {
    // Starting at lead 0x8E takes in the half-width katakana, which are 8E and one more byte. The
    // pairs led by 8F are unfinished three-byte codes, which iconv does not accept alone; the
    // complete ones are added below.
    std::vector<Bytes> sequences = TwoByteSequences(0x8E, 0xFE, 0xA1, 0xFE);
    for (const Bytes& pair : TwoByteSequences(0xA1, 0xFE, 0xA1, 0xFE))
        sequences.push_back({0x8F, pair[0], pair[1]});
    return sequences;
}

std::vector<Bytes> Gb18030BmpFourByteSequences() {
    std::vector<Bytes> sequences = TwoByteSequences(0x81, 0xFE, 0x40, 0xFE);
    // The linear index is a mixed-radix number whose digits run over 10, 126, 10 and 126 values
    // from the last byte to the first, hence the divisors 10, 1260 and 12600. The last index,
    // 39419, gives 84 31 A4 39, the code of U+FFFF.
    for (int linear = 0; linear <= 39419; ++linear) {
        sequences.push_back({static_cast<std::uint8_t>(0x81 + linear / 12600),
                             static_cast<std::uint8_t>(0x30 + linear / 1260 % 10),
                             static_cast<std::uint8_t>(0x81 + linear / 10 % 126),
                             static_cast<std::uint8_t>(0x30 + linear % 10)});
    }
    return sequences;
}

using Explanation = std::function<const char*(const Difference&)>;

// Reports the differences by explanation; a difference without one fails.
void Report(const char* ours, const char* theirs, int compared, const std::vector<Difference>& differences,
            const Explanation& explain) {
    std::map<std::string, int> counts;
    for (const Difference& d : differences) {
        // Null means that no rule covers the difference, and that alone fails the test. Explained
        // differences are just counted under their text and printed.
        const char* why = explain(d);
        if (!why) {
            ADD_FAILURE() << ours << " " << test::Hex(d.bytes) << ": iconv " << std::hex << d.theirs << ", ours "
                          << d.ours;
            continue;
        }
        ++counts[why];
    }
    std::printf("%s against iconv %s: %d sequences, %zu differences\n", ours, theirs, compared, differences.size());
    for (const auto& [why, count] : counts) std::printf("    %6d: %s\n", count, why.c_str());
}

bool IsPrivateUse(long code_point) {
    return code_point >= 0xE000 && code_point <= 0xF8FF;
}

// Looks at the first two bytes only. A4 40 is inside the area; C6 A1, leads C7 and C8, and F9 D6
// onwards are outside.
bool IsStandardBig5(const Bytes& bytes) {
    const int lead = bytes[0], trail = bytes[1];
    if (lead < 0xA1 || lead > 0xF9 || lead == 0xC7 || lead == 0xC8) return false;
    if (lead == 0xC6 && trail >= 0xA1) return false;
    return !(lead == 0xF9 && trail > 0xD5);
}

struct CrossCheckCase {
    const char* ours;
    const char* theirs;
    // A function rather than a list, so the sequences are built when their case runs and released
    // after it.
    std::function<std::vector<Bytes>()> sequences;
    Explanation explain;
};

class CjkIconvCrossCheck : public ::testing::Test {
protected:
    test::GlobalStoreScope store_{test::GeneratedTableFile()};
};

TEST_F(CjkIconvCrossCheck, EveryMultiByteSequenceAgreesOrDiffersByOurRules) {
    // The explanations below capture these converters by reference, so they have to be declared
    // before the case table and outlive it.
    IconvOneCharacter hkscs("BIG5-HKSCS"), big5("BIG5"), gbk("GBK");
    auto two_byte = [](int first_lead, int last_lead, int first_trail, int last_trail) {
        // Captures by value, because the returned function is called after the parameters of
        // two_byte are gone.
        return [=] { return TwoByteSequences(first_lead, last_lead, first_trail, last_trail); };
    };
    const CrossCheckCase cases[] = {
        {"big5", "BIG5", two_byte(0x81, 0xFE, 0x40, 0xFE),
         [&](const Difference& d) -> const char* {
             // A private-use value from iconv is not enough by itself. Ours must also equal what
             // iconv's BIG5-HKSCS gives for the same bytes, so a wrong character in the grid still
             // fails.
             if (IsPrivateUse(d.theirs) && d.ours == hkscs.Decode(d.bytes.data(), 2))
                 return "the Big5 grid has the HKSCS character where iconv's Big5 has private use";
             return nullptr;
         }},
        {"big5-hkscs", "BIG5-HKSCS", two_byte(0x81, 0xFE, 0x40, 0xFE),
         [&](const Difference& d) -> const char* {
             // 87 40 decodes to U+FFFD and @, two units that form no pair, so ours is -1.
             if (d.bytes[0] == 0x87 && d.ours < 0) return "lead 0x87 is no lead byte of ours";
             if (IsStandardBig5(d.bytes) && d.ours == big5.Decode(d.bytes.data(), 2))
                 return "the standard Big5 area reads the Big5 grid";
             return nullptr;
         }},
        {"gbk", "GBK", two_byte(0x81, 0xFE, 0x40, 0xFE), [](const Difference&) { return nullptr; }},
        {"gb18030", "GB18030", Gb18030BmpFourByteSequences,
         [&](const Difference& d) -> const char* {
             // Limited to two-byte codes, so the four-byte ones must agree with iconv apart from
             // the single code named next.
             if (d.bytes.size() == 2 && d.ours == gbk.Decode(d.bytes.data(), 2))
                 return "two-byte codes read the GBK grid (no private-use area)";
             if (d.bytes == Bytes{0x81, 0x35, 0xF4, 0x37} && d.ours == 0x1E3F)
                 return "81 35 F4 37 keeps its first-edition character U+1E3F";
             return nullptr;
         }},
        {"euc-kr", "CP949", two_byte(0x81, 0xFE, 0x41, 0xFE), [](const Difference&) { return nullptr; }},
        {"euc-jp", "EUC-JP", EucJpSequences,
         [](const Difference& d) -> const char* {
             return d.bytes[0] == 0x8F && d.ours < 0 ? "JIS X 0212 (0x8F) is not supported" : nullptr;
         }},
        {"shift_jis", "SHIFT_JIS", two_byte(0x81, 0xFC, 0x40, 0xFC), [](const Difference&) { return nullptr; }},
        {"euc-tw", "EUC-TW", EucTwSequences,
         [](const Difference& d) -> const char* {
             const bool other_plane = d.bytes.size() == 4 && d.bytes[1] != 0xA2 && d.bytes[1] != 0xAE;
             return other_plane && d.ours < 0 ? "CNS 11643 planes other than 1, 2 and 14 are not supported"
                                              : nullptr;
         }},
    };
    for (const CrossCheckCase& c : cases) {
        int compared = 0;
        const std::vector<Difference> differences = CrossCheck(c.ours, c.theirs, c.sequences(), compared);
        Report(c.ours, c.theirs, compared, differences, c.explain);
    }
}

// The supplementary planes of GB18030 in one stream: every four-byte code
// from linear index 189000 on, against iconv.
TEST_F(CjkIconvCrossCheck, Gb18030SupplementaryPlanesAgree) {
    Bytes input;
    // Covers 0x100000 codes, one for each code point from U+10000 to U+10FFFF. Index 189000 is 15
    // * 12600, so the first code is 90 30 81 30, and the last is E3 32 9A 35.
    for (std::uint32_t linear = 189000; linear <= 189000 + 0x10FFFF - 0x10000; ++linear) {
        input.push_back(static_cast<std::uint8_t>(0x81 + linear / 12600));
        input.push_back(static_cast<std::uint8_t>(0x30 + linear / 1260 % 10));
        input.push_back(static_cast<std::uint8_t>(0x81 + linear / 10 % 126));
        input.push_back(static_cast<std::uint8_t>(0x30 + linear % 10));
    }
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create("gb18030"));
    // Each code is 4 bytes on both sides, so input and output are 4 MiB each. A room of 1 MiB
    // means the output is delivered in several passes.
    const Bytes ours = test::ConvertInPieces(*decoder, input, {}, 1 << 20);
    EXPECT_EQ(ours, test::IconvConvert("GB18030", "UTF-16LE", input));
    EXPECT_EQ(decoder->InvalidCount(), 0);
}

}  // namespace
}  // namespace velka
