/*
 * Checks Base64 in both directions and the choice of bytes that quoted-printable must escape. The
 * decoder is tested as a stream reader uses it: each call answers the bytes written, how much text
 * it consumed and whether it met wrong characters. Text left unconsumed has to be offered again
 * with what follows, and the split test does this at every position of its texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netbase/encoding/base64.h"
#include "netbase/encoding/quoted_printable.h"

namespace {

using namespace velka;

struct Decoded {
    std::string bytes;
    std::size_t consumed = 0;
    bool bad = false;
};

Decoded Decode(const std::string& text) {
    Decoded result;
    // The extra byte keeps the vector from being empty, so its data pointer is not null even for
    // empty text; the decoder answers nothing when it gets no output buffer.
    std::vector<unsigned char> out(Base64DecodedCapacity(text.size()) + 1);
    const std::size_t written = DecodeBase64(text.data(), text.size(), result.consumed, out.data(), result.bad);
    result.bytes.assign(reinterpret_cast<const char*>(out.data()), written);
    return result;
}

// Feeds the text in two pieces as a stream reader does: what the first call
// leaves unconsumed goes again, in front of the second piece.
Decoded DecodeInTwo(const std::string& text, std::size_t split) {
    Decoded first = Decode(text.substr(0, split));
    // Starting at the consumed count repeats the leftover. When "Zg==" is split after "Zg", the
    // first call consumes nothing and the second sees all four characters.
    Decoded second = Decode(text.substr(first.consumed));
    return {first.bytes + second.bytes, first.consumed + second.consumed, first.bad || second.bad};
}

std::string Encode(const std::string& bytes) {
    std::vector<char> out(Base64EncodedCapacity(bytes.size()));
    const std::size_t length =
        EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out.data());
    // The encoder ends its text with a null that its returned length leaves out, so the capacity
    // must have room for it.
    EXPECT_EQ(out[length], '\0');
    return std::string(out.data(), length);
}

// RFC 4648, section 10.
const std::pair<std::string, std::string> kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
};

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    for (const auto& [plain, encoded] : kVectors) {
        EXPECT_EQ(Encode(plain), encoded);
        Decoded decoded = Decode(encoded);
        EXPECT_EQ(decoded.bytes, plain) << encoded;
        EXPECT_EQ(decoded.consumed, encoded.size()) << encoded;
        EXPECT_FALSE(decoded.bad) << encoded;
    }
}

TEST(Base64Test, DecodesTheSameWhateverTheSplit) {
    for (const auto& [plain, encoded] : kVectors) {
        // A line break between two copies makes the decoder carry on after padding. For the empty
        // vector the text is the line break alone, which must be consumed without output.
        const std::string text = encoded + "\r\n" + encoded;
        for (std::size_t split = 0; split <= text.size(); ++split) {
            Decoded decoded = DecodeInTwo(text, split);
            EXPECT_EQ(decoded.bytes, plain + plain) << text << " split at " << split;
            EXPECT_EQ(decoded.consumed, text.size()) << text << " split at " << split;
            EXPECT_FALSE(decoded.bad) << text << " split at " << split;
        }
    }
}

TEST(Base64Test, DecodesStreamsByTheQuantum) {
    struct Case {
        std::string text;
        std::string bytes;
        std::size_t consumed;
        bool bad;
    };
    // Line breaks are skipped silently, while a space is skipped but sets the bad flag. "Q===" is
    // consumed without output, since one character carries 6 bits, less than a byte. A stray byte
    // after a full quantum sets the flag although it is not counted as consumed.
    const Case cases[] = {
        {"QUJD", "ABC", 4, false},
        // The last two characters wait for the rest of their quantum.
        {"QUJDRE", "ABC", 4, false},
        {"QQ==", "A", 4, false},
        {"QUI=", "AB", 4, false},
        {"QUJD\r\nREVG\r\n", "ABCDEF", 12, false},
        {"Q===", "", 4, true},
        {"QU JD", "ABC", 5, true},
        {"QUJD\x80", "ABC", 4, true},
        // A padded quantum that the end cuts is not decoded yet.
        {"QQ=", "", 0, false},
        // Letters in the padding take their place but are wrong.
        {"QQ=AQUJD", "AABC", 8, true},
    };
    for (const Case& c : cases) {
        Decoded decoded = Decode(c.text);
        EXPECT_EQ(decoded.bytes, c.bytes) << c.text;
        EXPECT_EQ(decoded.consumed, c.consumed) << c.text;
        EXPECT_EQ(decoded.bad, c.bad) << c.text;
    }
}

TEST(Base64Test, AnswersNothingWithoutInputOrRoom) {
    // Both start with values that the call must overwrite, so a decoder that returned early
    // without setting them would fail.
    std::size_t consumed = 9;
    bool bad = true;
    unsigned char out[4];
    EXPECT_EQ(DecodeBase64(nullptr, 4, consumed, out, bad), 0u);
    EXPECT_EQ(consumed, 0u);
    EXPECT_FALSE(bad);
    EXPECT_EQ(DecodeBase64("QUJD", 4, consumed, nullptr, bad), 0u);
    EXPECT_EQ(DecodeBase64("QUJD", 0, consumed, out, bad), 0u);
}

TEST(QuotedPrintableTest, EncodesWhatCannotStandAsItIs) {
    struct Case {
        unsigned char c;
        int flags;
        int must;
    };
    // The equals sign is escaped even when eight-bit bytes are kept, since it introduces the
    // escapes themselves. The flag changes the answer for 233: escaped without it, left alone with
    // it.
    const Case cases[] = {
        {'=', kQpKeepEightBit, 1}, {'~', 0, 0},   {'!', 0, 0},   {233, 0, 1}, {233, kQpKeepEightBit, 0},
        {' ', 0, 0},               {'\t', 0, 0},  {'\r', 0, 0},  {'\n', 0, 0}, {127, 0, 1},
        {0, 0, 1},                 {0x1B, 0, 1},  {'A', 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(QpMustEncode(c.c, c.flags), c.must) << int(c.c) << " " << c.flags;
}

}  // namespace
