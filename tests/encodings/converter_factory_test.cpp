/*
 * Checks which converter CharsetDecoder::Create and CharsetEncoder::Create choose for a charset
 * name, and what that converter makes of short inputs. The fixture tests run against a generated
 * table file; two of the plain tests set up a store of their own, so the same name can be seen
 * with and without its table. Text and byte expectations mostly pass through Decode and Encode,
 * which send the whole input through ConvertInPieces and return a value that is easy to compare.
 * The limits of a single Convert call are tested directly, with a small output buffer.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "converter_harness.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/converters/charset_encoder.h"
#include "encodings/converters/copy_converter.h"
#include "encodings/names/charset_aliases.h"
#include "encodings/names/charset_names.h"
#include "encodings/tables/char_table_store.h"
#include "table_file.h"

namespace velka {
namespace {

using test::Bytes;

std::u16string Decode(const char* charset, const Bytes& input) {
    std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(charset));
    if (!decoder) return u"<none>";
    return test::Utf16Text(test::ConvertInPieces(*decoder, input, {}));
}

// Works on the caller's encoder, so that InvalidCount can be checked after the conversion. The
// result is upper-case hex with single spaces, such as "41 C0".
std::string Encode(CharsetEncoder& encoder, const std::u16string& text) {
    return test::Hex(test::ConvertInPieces(encoder, test::Utf16Bytes(text), {}));
}

class GeneratedStoreTest : public ::testing::Test {
protected:
    // Built before the test body and destroyed after it, so converters held in a body's local
    // pointers are gone before the scope ends.
    test::GlobalStoreScope store_{test::GeneratedTableFile()};
};

TEST_F(GeneratedStoreTest, DecodersReportTheirCharsets) {
    struct Case {
        const char* name;
        // Null means that no decoder is expected for the name.
        const char* source;
    };
    // The names vary in case on purpose. Both byte orders of UTF-16 report plain "utf-16", and
    // latin1 and ASCII are both read as windows-1252.
    const Case cases[] = {
        {"UTF8", "utf-8"},
        {"utf-16", "utf-16"},
        {"UTF-16BE", "utf-16"},
        {"utf-16le", "utf-16"},
        {"UCS-4", nullptr},
        {"utf-32", "utf-32"},
        {"utf-7", "utf-7"},
        {"latin1", "windows-1252"},
        {"ASCII", "windows-1252"},
        {"cp1251", "windows-1251"},
        {"koi8-r", "koi8-r"},
        {"ISO-8859-8-I", "iso-8859-8-i"},
        {"iso-8859-6-i", "iso-8859-6-i"},
        {"VISCII", "viscii"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(c.name));
        if (!c.source) {
            EXPECT_EQ(decoder, nullptr) << c.name;
            continue;
        }
        // Has to stop the test, because the next lines dereference the decoder.
        ASSERT_NE(decoder, nullptr) << c.name;
        EXPECT_STREQ(decoder->SourceCharset(), c.source) << c.name;
        EXPECT_STREQ(decoder->TargetCharset(), "utf-16");
    }
    EXPECT_EQ(CharsetDecoder::Create(nullptr), nullptr);
    EXPECT_EQ(CharsetDecoder::Create("x-klingon"), nullptr);
}

TEST_F(GeneratedStoreTest, SingleByteTablesDecode) {
    // With tables loaded, iso-8859-1 is read as windows-1252, so byte 80 gives the euro sign
    // U+20AC and not the control character U+0080.
    EXPECT_EQ(Decode("iso-8859-1", test::HexBytes("41 80 E9")), u"A\u20ac\u00e9");
    EXPECT_EQ(Decode("windows-1251", test::HexBytes("C0 FF")), u"\u0410\u044f");
    EXPECT_EQ(Decode("koi8-r", test::HexBytes("C1")), u"\u0430");
    EXPECT_EQ(Decode("iso-8859-8-i", test::HexBytes("E0")), u"\u05d0");
    EXPECT_EQ(Decode("viscii", test::HexBytes("02 41")), u"\u1eb2A");  // a table of all 256 bytes
    // Byte 81 has no character in windows-1252 and becomes the replacement character.
    EXPECT_EQ(Decode("windows-1252", test::HexBytes("81")), u"\ufffd");
}

TEST_F(GeneratedStoreTest, EncodersFollowTheFactoryRules) {
    struct Case {
        const char* name;
        // Passed on as the second and third arguments of CharsetEncoder::Create. Without
        // allow_wide, the UTF-16 and UTF-32 names below give a UTF-8 encoder; with it they give
        // their own.
        bool canonical, allow_wide;
        const char* target;
    };
    const Case cases[] = {
        {"latin1", false, false, "iso-8859-1"},
        {"ascii", false, false, "us-ascii"},
        {"utf-8", true, false, "utf-8"},
        {"UTF-16LE", false, false, "utf-8"},
        {"UTF-16LE", false, true, "utf-16"},
        {"utf-32be", false, true, "utf-32"},
        {"utf-32", false, false, "utf-8"},
        {"utf-7", false, false, "utf-7"},
        {"iso-8859-8", false, false, "iso-8859-8-i"},
        {"ISO-8859-6-I", false, false, "iso-8859-6-i"},
        {"cp1251", false, false, "windows-1251"},
        {"x-klingon", false, false, "iso-8859-1"},
        {"x-vps", false, false, "iso-8859-1"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(c.name, c.canonical, c.allow_wide));
        // Encoders differ from decoders here: an unknown name such as "x-klingon" still gives an
        // encoder, the one for iso-8859-1. Only the null name, checked after the loop, is expected
        // to give none.
        ASSERT_NE(encoder, nullptr) << c.name;
        EXPECT_STREQ(encoder->TargetCharset(), c.target) << c.name;
        EXPECT_STREQ(encoder->SourceCharset(), "utf-16");
    }
    EXPECT_EQ(CharsetEncoder::Create(nullptr), nullptr);
}

TEST_F(GeneratedStoreTest, SingleByteEncodersUseTheReverseTables) {
    std::unique_ptr<CharsetEncoder> cyrillic(CharsetEncoder::Create("windows-1251"));
    // Fullwidth A (U+FF21) has no code of its own in windows-1251 and is written as plain 41. The
    // last character, U+00E9, has neither a code nor such a substitute, so it becomes 3F, a
    // question mark.
    EXPECT_EQ(Encode(*cyrillic, u"A\u0410\u044f\uff21\u20ac\u00e9"), "41 C0 FF 41 88 3F");
    // Only U+00E9 counts; the fullwidth letter that was replaced by its ASCII form does not.
    EXPECT_EQ(cyrillic->InvalidCount(), 1);
    std::unique_ptr<CharsetEncoder> turkish(CharsetEncoder::Create("iso-8859-9"));
    EXPECT_EQ(Encode(*turkish, u"\u00e9\u011f"), "E9 F0");  // bytes that equal their character too
    std::unique_ptr<CharsetEncoder> vietnamese(CharsetEncoder::Create("viscii"));
    // The reverse of the VISCII decoding above: the code lies below 0x80, so the encoder cannot
    // treat that half as plain ASCII.
    EXPECT_EQ(Encode(*vietnamese, u"\u1eb2"), "02");
}

// Every alias gives a decoder and an encoder of its charset (only "x-vps"
// has no table, so no decoder and the ISO-8859-1 encoder), and text of
// that charset survives the way there and back.
TEST_F(GeneratedStoreTest, EveryAliasConvertsBothWays) {
    for (std::size_t at = 0; at < kCharsetAliasCount; ++at) {
        const char* canonical = kCharsetAliases[at].canonical;
        // Adds the alias to each failure message, since all aliases share the same expectations.
        SCOPED_TRACE(kCharsetAliases[at].alias);
        std::unique_ptr<CharsetDecoder> decoder(CharsetDecoder::Create(kCharsetAliases[at].alias));
        // The last argument allows wide encoders; without it the UTF-16 and UTF-32 aliases would
        // be tested with UTF-8 output.
        std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create(kCharsetAliases[at].alias, false, true));
        ASSERT_NE(encoder, nullptr);
        if (CharsetNameEquals(canonical, "x-vps")) {
            EXPECT_EQ(decoder, nullptr);
            EXPECT_STREQ(encoder->TargetCharset(), "iso-8859-1");
            continue;
        }
        ASSERT_NE(decoder, nullptr);
        // Plain ASCII, so one text can serve every alias and the invalid count can be expected to
        // stay zero.
        const std::u16string text = u"Velka <a href=\"x\">~</a>\n";
        const std::string encoded = Encode(*encoder, text);
        // The UTF-16 and UTF-32 encoders write little-endian with a mark,
        // which the decoders that look for the mark read.
        const char* reader = canonical;
        if (CharsetNameStartsWith(canonical, "utf-16")) reader = "utf-16";
        if (CharsetNameStartsWith(canonical, "utf-32")) reader = "utf-32";
        // Decode makes its own decoder from the canonical name; the one made from the alias above
        // is only checked for existence.
        EXPECT_EQ(Decode(reader, test::HexBytes(encoded)), text) << encoded;
        EXPECT_EQ(encoder->InvalidCount(), 0);
    }
}

TEST(ConverterFactoryTest, WithoutTablesIso88591IsLatin1AndTableCharsetsAreMissing) {
    // Nothing is written to this path here, so the store has no tables to offer.
    test::GlobalStoreScope store(test::ScratchPath("no-tables.bin"));
    // The same byte 80 gives U+20AC when the tables are loaded; without them each byte becomes the
    // character of equal value.
    EXPECT_EQ(Decode("iso-8859-1", test::HexBytes("41 80")), u"A\u0080");
    EXPECT_EQ(Decode("iso-8859-8-i", test::HexBytes("41")), u"<none>");
    EXPECT_EQ(Decode("windows-1251", test::HexBytes("41")), u"<none>");
    // With tables this name gives the iso-8859-8-i encoder. Without them the encoder falls back,
    // while the decoder for the table charset above is missing.
    std::unique_ptr<CharsetEncoder> encoder(CharsetEncoder::Create("iso-8859-8"));
    EXPECT_STREQ(encoder->TargetCharset(), "iso-8859-1");
}

TEST(ConverterFactoryTest, ATableOfAnyNameMakesAWorkingDecoder) {
    const std::string path = test::ScratchPath("custom.bin");
    // 128 little-endian units for the bytes 80 to FF, so byte b has its entry at 2 * (b - 0x80).
    // Bytes below 80 are not in the table, which is why 41 still decodes to A.
    Bytes table(256, 0);
    table[0] = 0x34;  // byte 0x80 -> U+1234
    table[1] = 0x12;
    test::WriteFile(path, test::TableFileBytes({{"x-custom", table}, {"odd-size", Bytes(300, 0x41)}}));
    {
        // The inner block ends the store scope before the file is removed.
        test::GlobalStoreScope store(path);
        // The table was stored as "x-custom", so the lookup ignores case.
        EXPECT_EQ(Decode("X-CUSTOM", test::HexBytes("41 80")), u"A\u1234");
        // The odd table is filled with 41; had it been used, byte 80 would have given U+4141.
        EXPECT_EQ(Decode("odd-size", test::HexBytes("41 80")), u"A\u0080");  // wrong size: ISO-8859-1
    }
    std::remove(path.c_str());
}

TEST(SingleByteEncoderTest, Latin1AndAsciiLimits) {
    std::unique_ptr<CharsetEncoder> latin1(CharsetEncoder::Create("iso-8859-1"));
    std::unique_ptr<CharsetEncoder> ascii(CharsetEncoder::Create("us-ascii"));
    // U+FF01 and U+FF5E are the two ends of the fullwidth ASCII range. Taking 0xFEE0 away gives 21
    // and 7E, and neither counts as invalid.
    EXPECT_EQ(Encode(*latin1, u"\u00e9\uff01\uff5e"), "E9 21 7E");
    EXPECT_EQ(latin1->InvalidCount(), 0);
    EXPECT_EQ(Encode(*ascii, u"\u00e9\u20acA"), "3F 3F 41");
    EXPECT_EQ(ascii->InvalidCount(), 2);
    EXPECT_EQ(ascii->LongestCharBytes(), 1);
    // There is no shift state to leave, so zero bytes are reported even with a null destination.
    EXPECT_EQ(ascii->ResetShiftState(nullptr), 0);
    // Three bytes of room, two units: both written, four bytes consumed.
    const Bytes input = test::Utf16Bytes(u"ab");
    std::uint8_t out[3];
    int read = 0;
    EXPECT_EQ(latin1->Convert(input.data(), 4, out, 3, read), 2);
    EXPECT_EQ(read, 4);
}

TEST(CopyConverterTest, CopiesTheSmallerOfBothSizes) {
    CopyConverter copy;
    const Bytes input = test::HexBytes("01 02 03 04 05");
    std::uint8_t out[3];
    int read = 0;
    // The count is the smaller of 5 and 3. The odd result shows that bytes are copied without
    // regard to two-byte units.
    EXPECT_EQ(copy.Convert(input.data(), 5, out, 3, read), 3);
    EXPECT_EQ(read, 3);
    // A copy has no source charset, so callers have to expect null here.
    EXPECT_EQ(copy.SourceCharset(), nullptr);
    EXPECT_STREQ(copy.TargetCharset(), "utf-16");
}

}  // namespace
}  // namespace velka
