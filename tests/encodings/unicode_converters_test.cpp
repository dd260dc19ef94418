/*
 * Checks the Unicode decoders, which turn charset bytes into little-endian UTF-16, and the
 * encoders, which go the other way. Tables of cases run through converters created by charset
 * name, while the later tests drive single classes with small buffers. Converters keep state
 * between calls, such as partial sequences, a pending surrogate, a written mark or an open UTF-7
 * run, so most checks are about what a call reads, writes and leaves for the next one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "converter_harness.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/unicode/utf16_encoder.h"
#include "encodings/unicode/utf16_le_decoder.h"
#include "encodings/unicode/utf32_encoder.h"
#include "encodings/unicode/utf7_encoder.h"
#include "encodings/unicode/utf8_decoder.h"
#include "encodings/unicode/utf8_encoder.h"

namespace velka {
namespace {

using test::Bytes;
using test::HexBytes;
using test::Utf16Bytes;

using test::DecodeCase;

// Each case gives the charset, the input, the expected text and the expected InvalidCount. In the
// UTF-7 cases "+AOk-" holds the digits 0, 14 and 36, which make 18 bits: sixteen for U+00E9 and
// two zero bits of padding. With "l" (37) in place of "k" the padding is 01, which counts as
// invalid. A leading mark is dropped in UTF-16 and UTF-32 but kept as U+FEFF in UTF-8.
const DecodeCase kDecodeCases[] = {
    {"utf-8", "41 C3 A9 E2 82 AC F0 9F 98 80", u"A\u00e9\u20ac\U0001F600", 0},
    {"utf-8", "C3 41", u"\ufffdA", 1},                   // the byte that broke the sequence is kept
    {"utf-8", "C0 80", u"\ufffd", 1},                    // overlong
    {"utf-8", "E0 80 AF", u"\ufffd", 1},                 // overlong
    {"utf-8", "ED A0 80", u"\ufffd", 1},                 // surrogate
    {"utf-8", "ED A0 BD ED B8 80", u"\ufffd\ufffd", 2},  // surrogate pair written as two sequences
    {"utf-8", "F4 90 80 80", u"\ufffd", 1},              // above U+10FFFF
    {"utf-8", "F8 88 80 80 80", u"\ufffd", 1},           // five-byte form
    {"utf-8", "FC 84 80 80 80 80", u"\ufffd", 1},        // six-byte form
    {"utf-8", "80 BF FE FF", u"\ufffd\ufffd\ufffd\ufffd", 4},
    {"utf-8", "E2 82 41 F0 9F 42", u"\ufffdA\ufffdB", 2},
    {"utf-8", "EF BB BF 7A", u"\ufeffz", 0},
    {"utf-8", "F0 9F 98", u"", 0},  // truncated at the end: kept pending
    {"utf-16", "3C 00 68 00", u"<h", 0},
    {"utf-16", "00 3C 00 68", u"<h", 0},
    {"utf-16", "FF FE 3C 00 AC 20", u"<\u20ac", 0},
    {"utf-16", "FE FF 00 3C 20 AC", u"<\u20ac", 0},
    {"utf-16", "FF FE 3D D8 00 DE", u"\U0001F600", 0},
    {"utf-16le", "3C 00 68", u"<", 0},  // a trailing half unit waits
    {"utf-16be", "D8 3D DE 00 00 41", u"\U0001F600A", 0},
    {"utf-32", "FF FE 00 00 41 00 00 00 00 F6 01 00", u"A\U0001F600", 0},
    {"utf-32", "00 00 FE FF 00 00 00 41 00 01 F6 00", u"A\U0001F600", 0},
    {"utf-32", "41 00 00 00 42 00 00 00", u"AB", 0},  // no mark: scored little-endian
    {"utf-32", "00 00 00 41 00 00 00 42", u"AB", 0},  // no mark: scored big-endian
    {"utf-32le", "00 D8 00 00 00 00 11 00 41 00 00 00", u"\ufffd\ufffdA", 2},
    {"utf-32be", "00 01 F6 00 00 00 00", u"\U0001F600", 0},  // a trailing partial unit is kept
    {"utf-7", "41 2B 2D 42", u"A+B", 0},
    {"utf-7", "2B 41 4F 6B 2D", u"\u00e9", 0},
    {"utf-7", "2B 32 44 33 65 41 41 2D 21", u"\U0001F600!", 0},
    {"utf-7", "2B 41 4F 6B 21", u"\u00e9!", 0},       // run ended by another byte
    {"utf-7", "2B 41 4F 6C 21", u"\u00e9!", 1},       // the same with non-zero bits left over
    {"utf-7", "2B 41 4F 6C 2D", u"\u00e9\ufffd", 1},  // non-zero padding before "-"
    {"utf-7", "41 80 42", u"A\ufffdB", 1},
};

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheSameTextHoweverTheInputIsSplit) {
    const DecodeCase& c = GetParam();
    const Bytes input = HexBytes(c.input);
    // Room for 2 bytes holds a single UTF-16 unit, so a surrogate pair has to be spread over two
    // calls. Room for 3 leaves an odd byte that no unit fits in.
    for (int room : {4096, 2, 3}) {
        for (const auto& splits : test::SplitPatterns(input.size())) {
            // A new decoder for every pattern, because pending bytes and the invalid count would
            // carry over into the next run.
            std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(c.charset));
            ASSERT_NE(decoder, nullptr);
            Bytes output = test::ConvertInPieces(*decoder, input, splits, room);
            EXPECT_EQ(output, Utf16Bytes(c.expected))
                << c.charset << " " << c.input << " room " << room << " pieces " << splits.size() + 1;
            EXPECT_EQ(decoder->InvalidCount(), c.invalid) << c.charset << " " << c.input;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Unicode, DecodeTest, ::testing::ValuesIn(kDecodeCases));

using test::EncodeCase;

// The expected count differs by charset: an unpaired surrogate becomes U+FFFD in both UTF-8 and
// UTF-32, but only the UTF-32 case counts it as invalid. The literals are split after an escape
// such as \xD83D because a hex escape takes in every hex digit that follows, and "A" and "B" are
// hex digits.
const EncodeCase kEncodeCases[] = {
    {"utf-8", u"A\u00e9\u20ac\U0001F600", "41 C3 A9 E2 82 AC F0 9F 98 80", 0},
    {"utf-8",
     u"\xD83D"
     u"A",
     "EF BF BD 41", 0},  // an unpaired high surrogate keeps the next character
    {"utf-8",
     u"\xDC00"
     u"A",
     "EF BF BD 41", 0},
    {"utf-8", u"A\xD83D", "41", 0},  // a high surrogate at the end waits for its pair
    {"utf-16", u"<\u20ac", "FF FE 3C 00 AC 20", 0},
    {"utf-32", u"A\U0001F600", "FF FE 00 00 41 00 00 00 00 F6 01 00", 0},
    {"utf-32",
     u"\xDC00"
     u"A\xD800"
     u"B",
     "FF FE 00 00 FD FF 00 00 41 00 00 00 FD FF 00 00 42 00 00 00", 2},
    {"utf-7", u"A+B", "41 2B 2D 42", 0},
    {"utf-7", u"\u00e9", "2B 41 4F 6B 2D", 0},
    {"utf-7", u"~\\", "2B 41 48 34 41 58 41 2D", 0},
    {"utf-7", u"Hi Mom -\u263a-!", "48 69 20 4D 6F 6D 20 2D 2B 4A 6A 6F 2D 2D 21", 0},
};

class EncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, GivesTheExpectedBytes) {
    const EncodeCase& c = GetParam();
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(c.charset, false, true));
    ASSERT_NE(encoder, nullptr);
    const Bytes output = test::ConvertInPieces(*encoder, Utf16Bytes(c.input), {});
    // Compared as hex text, so a failure prints readable bytes.
    EXPECT_EQ(test::Hex(output), test::Hex(HexBytes(c.expected)));
    EXPECT_EQ(encoder->InvalidCount(), c.invalid);
}

INSTANTIATE_TEST_SUITE_P(Unicode, EncodeTest, ::testing::ValuesIn(kEncodeCases));

// Encoders that keep no state between characters except a pending
// surrogate give the same bytes for input split at unit boundaries.
TEST(EncodeSplitTest, SurrogatePairsSurviveSplitInput) {
    const Bytes input = Utf16Bytes(u"a\U0001F600b\U00010348");
    for (const char* charset : {"utf-8", "utf-32"}) {
        // The output of the first split pattern becomes the reference for the other patterns of
        // the same charset.
        Bytes whole;
        for (const auto& splits : test::SplitPatterns(input.size())) {
            std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(charset, false, true));
            // Room for 7 bytes holds one 4-byte UTF-32 unit but not two, so the output is cut up
            // as well as the input.
            Bytes output = test::ConvertInPieces(*encoder, input, splits, 7);
            if (whole.empty()) whole = output;
            EXPECT_EQ(output, whole) << charset;
            EXPECT_EQ(encoder->InvalidCount(), 0);
        }
    }
}

TEST(Utf8DecoderTest, KeepsTheLowSurrogateWhenOnlyOneUnitFits) {
    Utf8Decoder decoder;
    const Bytes input = HexBytes("F0 9F 98 80");
    std::uint8_t out[2];
    int read = 0;
    // All four input bytes count as read although only the high surrogate was written. The caller
    // must not offer them again, since the low surrogate now lives in the decoder.
    EXPECT_EQ(decoder.Convert(input.data(), 4, out, 2, read), 2);
    EXPECT_EQ(read, 4);
    EXPECT_EQ(test::Hex(Bytes(out, out + 2)), "3D D8");
    // A call without input delivers the stored low surrogate.
    EXPECT_EQ(decoder.Convert(nullptr, 0, out, 2, read), 2);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(test::Hex(Bytes(out, out + 2)), "00 DE");
}

TEST(Utf8DecoderTest, MeasuringCountsAndLeavesTheStateAlone) {
    Utf8Decoder decoder;
    int read = 0;
    const Bytes broken = HexBytes("C3 41");
    // A null destination only measures: U+FFFD and "A" take 4 bytes, and the bad sequence is not
    // added to InvalidCount.
    EXPECT_EQ(decoder.Convert(broken.data(), 2, nullptr, 1000, read), 4);
    EXPECT_EQ(decoder.InvalidCount(), 0);

    const Bytes euro = HexBytes("E2 82 AC F0 9F 98 80");
    std::uint8_t out[16];
    EXPECT_EQ(decoder.Convert(euro.data(), 2, out, sizeof out, read), 0);  // a sequence in progress
    // Measuring starts from the two pending bytes of the euro sign: 2 bytes for it and 4 for the
    // surrogate pair. The real conversion below gives the same 6, so measuring did not use up the
    // pending state.
    EXPECT_EQ(decoder.Convert(euro.data() + 2, 5, nullptr, 1000, read), 6);
    EXPECT_EQ(decoder.Convert(euro.data() + 2, 5, out, sizeof out, read), 6);
    EXPECT_EQ(test::Utf16Text(Bytes(out, out + 6)), u"\u20ac\U0001F600");
}

// MeasureBytes is static and knows only the text it is given. It must still agree with a fresh
// encoder on unpaired surrogates, including a high one at the end, which the encoder holds back
// without writing anything.
TEST(Utf8EncoderTest, MeasureBytesMatchesConvert) {
    const std::u16string texts[] = {u"",
                                    u"A\u00e9\u20ac",
                                    u"\U0001F600",
                                    u"\xD83D"
                                    u"A",
                                    u"\xDC00\xDC00",
                                    u"x\xD800",
                                    u"\xD800\xD800\xDC00"};
    for (const std::u16string& text : texts) {
        const Bytes input = Utf16Bytes(text);
        Utf8Encoder encoder;
        const Bytes output = test::ConvertInPieces(encoder, input, {});
        EXPECT_EQ(Utf8Encoder::MeasureBytes(input.data(), static_cast<int>(input.size())),
                  static_cast<int>(output.size()));
    }
    // The loop only compares two results with each other, so this ties one of them to a known
    // size.
    const Bytes pair = Utf16Bytes(u"\U0001F600");
    EXPECT_EQ(Utf8Encoder::MeasureBytes(pair.data(), 4), 4);
}

TEST(Utf8EncoderTest, StopsBeforeACharacterThatDoesNotFit) {
    Utf8Encoder encoder;
    const Bytes input = Utf16Bytes(u"a\u20ac");
    std::uint8_t out[3];
    int read = 0;
    // The "a" takes one of the three bytes, and the euro sign needs three. It is left unread, so
    // the caller can offer it again with more room.
    EXPECT_EQ(encoder.Convert(input.data(), 4, out, 3, read), 1);
    EXPECT_EQ(read, 2);
    EXPECT_EQ(encoder.LongestCharBytes(), 3);
}

// Each decoder of UTF-16 and UTF-32 fed one byte at a time, then the end of
// the text (a call with a null source): the bytes of a partial unit are kept
// for the next call and become U+FFFD only at the end.
TEST(WideUnitDecoderTest, APartialUnitIsKeptUntilTheEndOfTheText) {
    struct Case {
        const char* charset;
        const char* bytes;
        const char* units;
    } cases[] = {
        {"utf-16le", "41 00 42", "41 00 FD FF"},
        {"utf-16be", "00 41 00", "41 00 FD FF"},
        {"utf-16", "FF FE 41 00 42", "41 00 FD FF"},
        {"utf-16", "FE FF 00 41 00", "41 00 FD FF"},
        {"utf-16", "41", "FD FF"},
        {"utf-16", "FF", "FD FF"},
        {"utf-16", "", ""},
        {"utf-32le", "41 00 00 00 42 00", "41 00 FD FF"},
        {"utf-32le", "00 F6 01 00", "3D D8 00 DE"},
        {"utf-32be", "00 00 00 41 00 00 00", "41 00 FD FF"},
        {"utf-32", "FF FE 00 00 41 00 00 00 42", "41 00 FD FF"},
        {"utf-32", "00 00 FE FF 00 01 F6 00 00", "3D D8 00 DE FD FF"},
        {"utf-32", "41 00 00", "FD FF"},
        {"utf-32", "", ""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(c.charset));
        ASSERT_NE(decoder, nullptr);
        const Bytes input = HexBytes(c.bytes);
        Bytes output;
        std::uint8_t out[8];
        // The loop runs one step past the last byte, and that extra step is the call with a null
        // source that ends the text.
        for (std::size_t at = 0; at <= input.size(); ++at) {
            // Starts at -1 so that a decoder that does not set it fails the check below.
            int read = -1;
            const int size = at < input.size() ? 1 : 0;
            const std::uint8_t* source = size ? input.data() + at : nullptr;
            const int written = decoder->Convert(source, size, out, sizeof out, read);
            EXPECT_EQ(read, size) << c.charset << " " << c.bytes << " at " << at;
            output.insert(output.end(), out, out + written);
        }
        EXPECT_EQ(test::Hex(output), c.units) << c.charset << " " << c.bytes;
    }
}

TEST(Utf16EncoderTest, WritesTheMarkAgainAfterReset) {
    Utf16Encoder encoder;
    const Bytes input = Utf16Bytes(u"A");
    EXPECT_EQ(test::Hex(test::ConvertInPieces(encoder, input, {})), "FF FE 41 00");
    // The encoder remembers across calls that the mark is written, so the same text now comes
    // without it.
    EXPECT_EQ(test::Hex(test::ConvertInPieces(encoder, input, {})), "41 00");
    // Resetting returns 0 bytes, yet even with a null destination it makes the next conversion
    // start with the mark.
    EXPECT_EQ(encoder.ResetShiftState(nullptr), 0);
    EXPECT_EQ(test::Hex(test::ConvertInPieces(encoder, input, {})), "FF FE 41 00");
    // With less room than the mark nothing happens.
    encoder.ResetShiftState(nullptr);
    std::uint8_t out[1];
    int read = 5;
    // The mark needs two bytes. Since read starts at 5, the check below also shows that it is set
    // to 0.
    EXPECT_EQ(encoder.Convert(input.data(), 2, out, 1, read), 0);
    EXPECT_EQ(read, 0);
}

TEST(Utf32EncoderTest, NeedsRoomForAWholeUnit) {
    Utf32Encoder encoder;
    const Bytes input = Utf16Bytes(u"AB");
    std::uint8_t out[7];
    int read = 0;
    // Three bytes cannot hold the 4-byte mark, so nothing is written.
    EXPECT_EQ(encoder.Convert(input.data(), 4, out, 3, read), 0);
    EXPECT_EQ(encoder.Convert(input.data(), 4, out, 7, read), 4);  // the mark only
    EXPECT_EQ(read, 0);
    EXPECT_EQ(encoder.ResetShiftState(out), 0);
    // This time a unit of input is read, so the four bytes are "A" and not a second mark. Unlike
    // in Utf16Encoder, the reset did not bring the mark back.
    EXPECT_EQ(encoder.Convert(input.data(), 4, out, 7, read), 4);
    EXPECT_EQ(read, 2);
}

TEST(Utf7EncoderTest, ResetClosesAnOpenRun) {
    Utf7Encoder encoder;
    const Bytes input = Utf16Bytes(u"\u00e9\u00e9");
    std::uint8_t out[16];
    int read = 0;
    // Room for "+" and the first unit's two digits only: the run stays open.
    int written = encoder.Convert(input.data(), 4, out, 3, read);
    // U+00E9 has 16 bits and the two digits carry 12 of them, leaving the four bits 1001 in the
    // encoder.
    EXPECT_EQ(test::Hex(Bytes(out, out + written)), "2B 41 4F");
    EXPECT_EQ(read, 2);
    EXPECT_EQ(encoder.LongestCharBytes(), 5);  // four bits buffered: 4 / 6 + 5
    // With a null destination the reset only measures, and the run stays open for the call below.
    // That call pads 1001 to 100100, which is 36 or "k", and adds the "-".
    EXPECT_EQ(encoder.ResetShiftState(nullptr), 2);
    written = encoder.ResetShiftState(out);
    EXPECT_EQ(test::Hex(Bytes(out, out + written)), "6B 2D");
    EXPECT_EQ(encoder.ResetShiftState(nullptr), 0);
    EXPECT_EQ(encoder.LongestCharBytes(), 5);
}

TEST(Utf7EncoderTest, PlusWithRoomForOneByteFinishesNextCall) {
    Utf7Encoder encoder;
    const Bytes input = Utf16Bytes(u"+");
    std::uint8_t out[4];
    int read = 0;
    // A literal plus is written as "+-". The unit counts as read once the "+" is out, and the
    // encoder owes the "-", which raises LongestCharBytes from 5 to 6 and is what ResetShiftState
    // writes here.
    EXPECT_EQ(encoder.Convert(input.data(), 2, out, 1, read), 1);
    EXPECT_EQ(read, 2);
    EXPECT_EQ(encoder.LongestCharBytes(), 6);
    EXPECT_EQ(encoder.ResetShiftState(nullptr), 1);
    EXPECT_EQ(encoder.ResetShiftState(out), 1);
    EXPECT_EQ(out[0], '-');
}

}  // namespace
}  // namespace velka
