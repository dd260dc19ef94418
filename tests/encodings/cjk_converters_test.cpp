// The CJK and stateful converters: the cases their rules single out, split
// at every byte, and round trips of every character the encoders can write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "converter_harness.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/charset_encoder.h"
#include "iconv_reference.h"
#include "table_file.h"

namespace velka {
namespace {

using test::Bytes;

// Where two texts part, for a short failure message.
std::string FirstDifference(const std::u16string& ours, const std::u16string& expected) {
    // The index counts UTF-16 units, not characters. If one text is a prefix of the other, the
    // loop stops at the shorter end and the missing unit is printed as U+0000.
    std::size_t at = 0;
    while (at < ours.size() && at < expected.size() && ours[at] == expected[at]) ++at;
    if (at == ours.size() && at == expected.size()) return "none";
    char text[96];
    std::snprintf(text, sizeof text, "at %zu of %zu: ours U+%04X, expected U+%04X", at, expected.size(),
                  at < ours.size() ? ours[at] : 0, at < expected.size() ? expected[at] : 0);
    return text;
}

class CjkConvertersTest : public ::testing::Test {
protected:
    // As a fixture member the scope is built before each test body and destroyed after it, so the
    // converters a test creates as locals are gone before it ends.
    test::GlobalStoreScope store_{test::GeneratedTableFile()};
};

std::unique_ptr<CharsetDecoder> Decoder(const char* name) {
    return std::unique_ptr<CharsetDecoder>(CharsetDecoder::Create(name));
}
std::unique_ptr<CharsetEncoder> Encoder(const char* name) {
    return std::unique_ptr<CharsetEncoder>(CharsetEncoder::Create(name));
}

using test::DecodeCase;

TEST_F(CjkConvertersTest, DecodersFollowTheirRulesWhereverTheInputIsSplit) {
    // The invalid count need not match the number of U+FFFD. In ISO-2022-JP, 1B 24 42 0A 41 gives
    // a line feed and A with no U+FFFD but a count of 1, because the line feed ends the two-byte
    // mode early. In HZ a line feed in second-byte position costs one U+FFFD and leaves the mode
    // on, so 41 42 is still read as a pair.
    const DecodeCase cases[] = {
        {"big5", "A4 40 41", u"\u4e00A", 0},
        {"big5", "A4 20 41", u"\ufffdA", 1},  // the space goes with the bad trail
        {"big5", "80 FF", u"\ufffd\ufffd", 2},
        {"gbk", "80 B0 A1 7F", u"\u20ac\u554a\ufffd", 1},
        {"gb18030", "80", u"\ufffd", 1},
        {"gb18030", "90 30 81 30 81 30 81 30", u"\U00010000\u0080", 0},
        {"gb18030", "81 30 81 41", u"\ufffd", 1},
        {"gb18030", "81 30 20", u"\ufffd", 1},
        {"shift_jis", "82 A0 5C 7E B1", u"\u3042\\~\uff71", 0},
        {"shift_jis", "82 20 A0 FD", u"\ufffd\ufffd\ufffd", 3},
        {"euc-jp", "8F A1 A1 41", u"\ufffdA", 1},
        {"euc-jp", "A4 A2 8E B1 8E 41", u"\u3042\uff71\ufffd", 1},
        {"euc-tw", "8E A2 A1 A1 C4 A1", u"\u4e42\u4e00", 0},
        {"euc-tw", "8E A3 A1 A1 A1 90", u"\ufffd\ufffd", 2},
        {"euc-kr", "B0 A1 C7 41 81 41", u"\uac00\ufffd\uac02", 1},
        {"big5-hkscs", "87 40 A4 40", u"\ufffd@\u4e00", 1},
        {"big5-hkscs", "88 40", u"\u31c0", 0},
        {"iso-2022-jp", "1B 24 42 30 22 1B 28 42 41", u"\u5516A", 0},
        {"iso-2022-jp", "1B 24 42 7D 21 1B 28 42", u"\ufffd", 1},
        {"iso-2022-jp", "1B 24 42 0A 41", u"\nA", 1},
        {"iso-2022-jp", "1B 28 4A 5C B1", u"\u00a5\uff71", 0},
        {"iso-2022-kr", "1B 24 29 43 0E 30 21 0F 41", u"\uac00A", 0},
        {"iso-2022-kr", "0E 30 21 0F", u"\ufffd", 1},  // nothing designated
        {"iso-2022-cn", "1B 4E 21 21", u"\ufffd", 1},
        {"iso-2022-cn", "1B 24 29 41 0E 30 21 0F 1B 24 2A 48 1B 4E 21 21", u"\u554a\u4e42", 0},
        {"hz-gb-2312", "7E 7B 30 21 7E 7D 7E 7E", u"\u554a~", 0},
        {"hz-gb-2312", "61 7E 0A 62 7E 0D 0A 63", u"abc", 0},
        {"hz-gb-2312", "7E 7B 30 0A 41 42", u"\ufffd\u8c05", 1},  // LF is a bad second byte
        {"hz-gb-2312", "7E 7B 0A 41", u"\nA", 1},
    };
    for (const DecodeCase& c : cases) {
        const Bytes input = test::HexBytes(c.input);
        for (const auto& splits : test::SplitPatterns(input.size())) {
            for (int room : {2, 4, 64}) {
                // A decoder keeps unfinished bytes, shift state and its invalid count between
                // calls, so each split and room combination starts with a new one. The smallest
                // room, 2 bytes, is less than the 4 bytes that the surrogate pair of U+10000
                // takes.
                auto decoder = Decoder(c.charset);
                ASSERT_NE(decoder, nullptr) << c.charset;
                EXPECT_EQ(test::Utf16Text(test::ConvertInPieces(*decoder, input, splits, room)), c.expected)
                    << c.charset << " " << c.input << " room " << room << " pieces " << splits.size();
                EXPECT_EQ(decoder->InvalidCount(), c.invalid) << c.charset << " " << c.input;
            }
        }
    }
}

using test::EncodeCase;

TEST_F(CjkConvertersTest, EncodersFollowTheirRules) {
    // What replaces an unmappable character depends on the current mode. ASCII mode writes 3F,
    // while ISO-2022-JP in two-byte mode writes 21 29 and HZ writes 23 3F, the full-width question
    // marks, so no shift is needed. GBK counts U+10000 as two errors, one per surrogate, but
    // Big5-HKSCS counts U+20000 as one. ISO-2022-CN designates its set again after a line feed,
    // and it replaces a raw escape character, which would otherwise read as the start of a
    // sequence.
    const EncodeCase cases[] = {
        {"big5", u"A\u4e00\u00e9", "41 A4 40 3F", 1},
        {"gbk", u"\u554a\u0e01\U00010000", "B0 A1 3F 3F 3F", 3},
        {"euc-kr", u"\uac00", "B0 A1", 0},
        {"gb18030", u"\U00010000\u0080\ue000", "90 30 81 30 81 30 81 30 3F", 1},
        {"gb18030", u"\xd800" u"a\xdc00\xdc00", "61 90 30 81 30 3F", 1},  // ASCII leaves a high surrogate pending
        {"euc-tw", u"\u4e00\u4e42", "C4 A1 8E A2 A1 A1", 0},
        {"big5-hkscs", u"\u31c0\U00020000a", "88 40 3F 61", 1},
        {"iso-2022-jp", u"\u3042a", "1B 24 42 24 22 1B 28 42 61", 0},
        {"iso-2022-jp", u"\u3042", "1B 24 42 24 22 1B 28 42", 0},
        {"iso-2022-jp", u"\uff71\u3042\u00e9", "1B 24 42 25 22 24 22 21 29 1B 28 42", 1},
        {"shift_jis", u"\uff71\u3042", "B1 82 A0", 0},
        {"euc-jp", u"\uff71\u3042\ufffd", "8E B1 A4 A2 3F", 1},
        {"iso-2022-kr", u"a", "1B 24 29 43 61", 0},
        {"iso-2022-kr", u"\uac00", "1B 24 29 43 0E 30 21 0F", 0},
        {"hz-gb-2312", u"a~b", "61 7E 7E 62", 0},
        {"hz-gb-2312", u"\u554a", "7E 7B 30 21 7E 7D", 0},
        {"hz-gb-2312", u"\u554a\u0e01", "7E 7B 30 21 23 3F 7E 7D", 1},
        {"iso-2022-cn", u"\u4e42\n\u4e42", "1B 24 2A 48 1B 4E 21 21 0A 1B 24 2A 48 1B 4E 21 21", 0},
        {"iso-2022-cn", u"\u554a\u554a\x1b", "1B 24 29 41 0E 30 21 30 21 0F 3F", 1},
    };
    for (const EncodeCase& c : cases) {
        auto encoder = Encoder(c.charset);
        EXPECT_STREQ(encoder->TargetCharset(), c.charset);
        EXPECT_EQ(test::Hex(test::ConvertInPieces(*encoder, test::Utf16Bytes(c.input), {})), c.expected)
            << c.charset;
        EXPECT_EQ(encoder->InvalidCount(), c.invalid) << c.charset;
    }
}

// Convert returns 0 and leaves read at 0 when the next character does not fit, which lets a caller
// offer the same input again with more room. Consuming it here would lose the character.
TEST_F(CjkConvertersTest, ACharacterThatDoesNotFitIsNeitherWrittenNorConsumed) {
    for (const char* charset : {"big5", "gbk", "euc-kr", "gb18030", "euc-tw", "shift_jis", "euc-jp",
                                "big5-hkscs", "iso-2022-jp", "hz-gb-2312", "iso-2022-cn"}) {
        auto encoder = Encoder(charset);
        const Bytes input = test::Utf16Bytes(u"\u4e00");
        // One byte is too little for U+4E00 in each of these charsets, even before any escape
        // sequence is added.
        std::uint8_t out[1];
        int read = 0;
        EXPECT_EQ(encoder->Convert(input.data(), 2, out, 1, read), 0) << charset;
        EXPECT_EQ(read, 0) << charset;
    }
    auto korean = Encoder("iso-2022-kr");
    std::uint8_t out[3];
    int read = 0;
    // The literal is the letter a in UTF-16LE, 61 00. The header 1B 24 29 43 comes before any
    // text, so even a one-byte letter has to wait until it fits.
    EXPECT_EQ(korean->Convert("a\0", 2, out, 3, read), 0);  // the header needs 4 bytes
    EXPECT_EQ(read, 0);
}

TEST_F(CjkConvertersTest, ShiftStatesAreReportedAndReset) {
    auto japanese = Encoder("iso-2022-jp");
    // The 8 matches a 3-byte escape, a 2-byte character and the 3-byte return to ASCII. Once the
    // two-byte set is active the first escape is no longer needed, which leaves the 5 expected
    // below.
    EXPECT_EQ(japanese->LongestCharBytes(), 8);
    const Bytes hiragana = test::Utf16Bytes(u"\u3042\u3042");
    std::uint8_t out[16];
    int read = 0;
    // Escape 3 plus 2 plus 2 fills the 7 bytes exactly. Convert does not hold back room for the
    // closing sequence, so the caller must provide it for ResetShiftState.
    EXPECT_EQ(japanese->Convert(hiragana.data(), 4, out, 7, read), 7);  // no room left for ESC ( B
    EXPECT_EQ(read, 4);
    EXPECT_EQ(japanese->LongestCharBytes(), 5);
    // With null the call only measures: the next call still has 3 bytes to write, so the state was
    // not changed. After the real write there is nothing left to reset and the answer is 0.
    EXPECT_EQ(japanese->ResetShiftState(nullptr), 3);
    EXPECT_EQ(japanese->ResetShiftState(out), 3);
    EXPECT_EQ(test::Hex(Bytes(out, out + 3)), "1B 28 42");
    EXPECT_EQ(japanese->ResetShiftState(out), 0);

    auto hz = Encoder("hz-gb-2312");
    const Bytes gb = test::Utf16Bytes(u"\u554a");
    EXPECT_EQ(hz->Convert(gb.data(), 2, out, 5, read), 4);  // ~ { 30 21, no room for ~ }
    EXPECT_EQ(hz->ResetShiftState(nullptr), 2);
    EXPECT_EQ(hz->LongestCharBytes(), 4);

    auto chinese = Encoder("iso-2022-cn");
    EXPECT_EQ(chinese->LongestCharBytes(), 8);
    EXPECT_EQ(chinese->Convert(gb.data(), 2, out, 7, read), 7);  // ESC $ ) A SO 30 21
    EXPECT_EQ(chinese->LongestCharBytes(), 9);
    // SI, a single byte, is enough to leave the shifted set in ISO-2022-CN, unlike the 3-byte
    // escape of ISO-2022-JP.
    EXPECT_EQ(chinese->ResetShiftState(out), 1);
    EXPECT_EQ(out[0], 0x0F);
}

// Every character an encoder writes without loss decodes back to itself:
// each is encoded alone, and all of them are then decoded as one text, in
// random pieces into small rooms.
TEST_F(CjkConvertersTest, EveryMappableCharacterRoundTrips) {
    const char* charsets[] = {"big5",       "big5-hkscs",  "gbk",         "gb18030",    "euc-kr",
                              "euc-tw",     "shift_jis",   "euc-jp",      "iso-2022-jp", "iso-2022-kr",
                              "hz-gb-2312", "iso-2022-cn"};
    std::mt19937 random(2024);
    for (const char* charset : charsets) {
        // One encoder serves the whole charset, so its shift state runs on from character to
        // character and the collected pieces form one continuous stream.
        auto encoder = Encoder(charset);
        std::u16string text;
        // An empty call writes what starts the text (the ISO-2022-KR header).
        Bytes encoded = test::ConvertInPieces(*encoder, {}, {});
        int mapped = 0;
        auto try_character = [&](const std::u16string& character) {
            const int invalid = encoder->InvalidCount();
            // Room for two UTF-16 units, so a character passed in may be at most one surrogate
            // pair. The units are stored low byte first.
            std::uint8_t units[4];
            for (std::size_t at = 0; at < character.size(); ++at) {
                units[2 * at] = static_cast<std::uint8_t>(character[at]);
                units[2 * at + 1] = static_cast<std::uint8_t>(character[at] >> 8);
            }
            const int unit_bytes = static_cast<int>(2 * character.size());
            std::uint8_t bytes[32];
            int read = 0;
            const int written = encoder->Convert(units, unit_bytes, bytes, sizeof bytes, read);
            // A failed ASSERT inside a lambda leaves only the lambda. The outer loop carries on
            // with the next character.
            ASSERT_EQ(read, unit_bytes);
            // A raised count means the encoder wrote a replacement, so neither the character nor
            // its bytes are kept. This relies on the replacement leaving the shift state alone,
            // since a dropped escape sequence would garble what follows.
            if (encoder->InvalidCount() != invalid) return;
            ++mapped;
            text += character;
            encoded.insert(encoded.end(), bytes, bytes + written);
        };
        // ISO-2022-JP writes half-width katakana as their full-width twins.
        const bool half_width_changes = std::strcmp(charset, "iso-2022-jp") == 0;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            // Lone surrogates are not characters, and U+FFFD is what the decoders write for bad
            // input, so finding it again would prove nothing.
            if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFD || (half_width_changes && c >= 0xFF61 && c <= 0xFF9F)) continue;
            try_character(std::u16string(1, static_cast<char16_t>(c)));
        }
        // Every seventh code point of plane 2 is tried, 9363 in all. U+20000 becomes D840 DC00:
        // 0x10000 shifted right by 10 is 0x40, and the low ten bits are 0.
        for (char32_t c = 0x20000; c < 0x30000; c += 7)
            try_character({static_cast<char16_t>(0xD800 | (c - 0x10000) >> 10), static_cast<char16_t>(0xDC00 | (c & 0x3FF))});
        // Guards against an empty success: with few or no mapped characters the comparison below
        // would pass while testing next to nothing.
        EXPECT_GT(mapped, 5000) << charset;
        std::vector<std::size_t> splits;
        // Pieces are 1 to 61 bytes long, so cuts fall inside characters and escape sequences too.
        // The room below is an even number from 2 to 14 bytes, and the fixed seed makes a failure
        // repeatable.
        for (std::size_t at = 0; at < encoded.size(); at += 1 + random() % 61) splits.push_back(at);
        auto decoder = Decoder(charset);
        const std::u16string decoded =
            test::Utf16Text(test::ConvertInPieces(*decoder, encoded, splits, 2 + 2 * (random() % 7)));
        EXPECT_EQ(FirstDifference(decoded, text), "none") << charset;
        EXPECT_EQ(decoder->InvalidCount(), 0) << charset;
        std::printf("%s: %d characters round-trip\n", charset, mapped);
    }
}

// What our encoders write, the C library's iconv reads as the same text.
TEST_F(CjkConvertersTest, IconvReadsWhatWeWrite) {
    struct Pair {
        const char* ours;
        const char* theirs;
    };
    // Our euc-kr is paired with CP949 because it also covers the extended codes outside plain
    // EUC-KR, such as 81 41 for U+AC02.
    const Pair pairs[] = {{"gbk", "GBK"},           {"euc-kr", "CP949"},         {"shift_jis", "SHIFT_JIS"},
                          {"euc-jp", "EUC-JP"},     {"iso-2022-jp", "ISO-2022-JP"}, {"iso-2022-kr", "ISO-2022-KR"},
                          {"gb18030", "GB18030"},   {"euc-tw", "EUC-TW"}};
    std::mt19937 random(7);
    const std::u16string sample = test::Utf16Text(test::MixedText(random, 3000));
    for (const Pair& pair : pairs) {
        // Keep the characters the encoder writes without loss.
        auto probe = Encoder(pair.ours);
        std::u16string text;
        for (char16_t unit : sample) {
            if (unit >= 0xD800 && unit <= 0xDFFF) continue;
            // iconv's Shift_JIS reads 0x5C and 0x7E as JIS-Roman yen sign
            // and overline; ours keeps them ASCII.
            if (std::strcmp(pair.ours, "shift_jis") == 0 && (unit == '\\' || unit == '~')) continue;
            const int invalid = probe->InvalidCount();
            // The output is thrown away, as only the change in the invalid count matters. Units go
            // in one at a time, which is why surrogates were skipped above.
            test::ConvertInPieces(*probe, test::Utf16Bytes(std::u16string(1, unit)), {});
            if (probe->InvalidCount() == invalid) text += unit;
        }
        // The probe has already written its header and may be in a shifted state, so the real text
        // needs a new encoder that starts from the beginning.
        auto encoder = Encoder(pair.ours);
        const Bytes ours = test::ConvertInPieces(*encoder, test::Utf16Bytes(text), {}, 16);
        EXPECT_EQ(FirstDifference(test::Utf16Text(test::IconvConvert(pair.theirs, "UTF-16LE", ours)), text), "none")
            << pair.ours;
    }
}

}  // namespace
}  // namespace velka
