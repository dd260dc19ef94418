/*
 * Checks the conversions between Unicode host names and their ASCII forms, from the bare Punycode
 * algorithm up to whole names. Punycode is tested on code points, the host functions on 16-bit
 * text, and RACE first on single labels and then on dotted names. Helpers turn UTF-8 literals into
 * these forms and turn a failing status into text, so that good and refused hosts fit in the same
 * table.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "url/hosts/host_name_conversion.h"
#include "url/hosts/idna.h"
#include "url/hosts/race_encoding.h"
#include "url_test_support.h"

namespace velka {
namespace {

using testing::Utf8;
using testing::Wide;

// Joins surrogate pairs, because Punycode works on whole code points. The units D83D DE00 give
// 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate must be followed by its low one,
// which is consumed in the same step.
std::u32string Points(const std::string& utf8) {
    std::u16string units = Wide(utf8);
    std::u32string points;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        points += c;
    }
    return points;
}

bool EqualNoCase(std::string a, std::string b) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and char may be signed.
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a == b;
}

// RFC 3492 section 7.1: every sample decodes and encodes back (the samples
// write some basic letters in upper case as mixed-case annotations, which
// the encoder does not reproduce, so the comparison ignores case of the
// digits only where the sample is marked).
const char* const kSamples[] = {
    "egbpdaj6bu4bxfgehfvwxn",
    "ihqwcrb4cv8a8dqg056pqjye",
    "ihqwctvzc91f659drss3x8bo0yb",
    "Proprostnemluvesky-uyb24dma41a",
    "4dbcagdahymbxekheh6e0a7fei0b",
    "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd",
    "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa",
    "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c",
    "b1abfaaepdrnnbgefbaDotcwatmq2g4l",
    "PorqunopuedensimplementehablarenEspaol-fmd56a",
    "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g",
    "3B-ww4c5e180e575a65lsy2b",
    "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n",
    "Hello-Another-Way--fc4qua05auwb3674vfr0b",
    "2-u9tlzr9756bt3uc0v",
    "MajiKoi5-783gue6qz075azm5e",
    "de-jg4avhby1noc0d",
    "d9juau41awczczp",
    "-> $1.00 <--",
};

TEST(PunycodeTest, TheSamplesOfRfc3492DecodeAndEncodeBack) {
    for (const char* sample : kSamples) {
        std::u32string decoded;
        ASSERT_EQ(PunycodeDecode(sample, std::strlen(sample), false, decoded), 0) << sample;
        std::string encoded;
        ASSERT_EQ(PunycodeEncode(decoded, encoded), 0) << sample;
        EXPECT_TRUE(EqualNoCase(encoded, sample)) << sample << " came back as " << encoded;
    }
}

TEST(PunycodeTest, KnownSamplesInBothDirections) {
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Pro\u010Dprost\u011Bnemluv\u00ED\u010Desky", "Proprostnemluvesky-uyb24dma41a"},
        {"Porqu\u00E9nopuedensimplementehablarenEspa\u00F1ol", "PorqunopuedensimplementehablarenEspaol-fmd56a"},
        {"3\u5E74B\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
        {"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
        {"-> $1.00 <-", "-> $1.00 <--"},
    };
    for (const Case& c : cases) {
        std::string encoded;
        ASSERT_EQ(PunycodeEncode(Points(c.text), encoded), 0);
        // Compared with exact case, unlike the round trip above: basic letters keep their case and
        // the encoded digits come out in lower case. The last case has basic characters only and
        // still gains a closing "-" as delimiter.
        EXPECT_EQ(encoded, c.encoded);
        std::u32string decoded;
        ASSERT_EQ(PunycodeDecode(c.encoded, std::strlen(c.encoded), false, decoded), 0);
        EXPECT_EQ(decoded, Points(c.text)) << c.encoded;
    }
}

TEST(PunycodeTest, MalformedInputIsRefused) {
    // The digit 9 is worth 35 while a threshold is at most 26, so it never ends a number: "abc-9"
    // breaks off inside one, and the long run of nines also grows past 32 bits. The other cases
    // include characters that are no digits and a non-ASCII byte before the delimiter.
    for (const char* bad : {"abc-!!", "a-9999999999999", "\xC3\xA9-a", "abc-9", "zzzzzzzzzzzzzzzzzz"}) {
        std::u32string decoded;
        EXPECT_LT(PunycodeDecode(bad, std::strlen(bad), false, decoded), 0) << bad;
    }
}

// A failure comes back as "!" and the status, such as "!-1", so the tables can expect an error
// like any other result.
std::string HostAscii(const std::string& host, bool news = false) {
    std::u16string wide = Wide(host);
    std::string out;
    int status = HostToAscii(wide.data(), wide.size(), news, out);
    return status < 0 ? "!" + std::to_string(status) : out;
}

// Covers mapping and refusal. Ideographic, fullwidth and halfwidth full stops separate labels like
// a dot, the space and the soft hyphen disappear, and the sharp s becomes "ss". A private-use
// character, a right-to-left letter mixed with a Latin one, a slash and U+0221, which is
// unassigned in the Unicode 3.2 tables of nameprep, are refused.
TEST(NameprepTest, HostsComeOutInTheirAsciiForm) {
    struct Case {
        const char* host;
        const char* ascii;
    } cases[] = {
        {"Example.COM", "example.com"},
        {"b\u00FCcher.example", "xn--bcher-kva.example"},
        {"B\u00DCCHER.example", "xn--bcher-kva.example"},
        {"a\u3002b\uFF0Ec\uFF61d", "a.b.c.d"},
        {"so ft\u00ADhyphen", "softhyphen"},
        {"stra\u00DFe", "strasse"},
        {"a\uE000b", "!-1"},
        {"\u05D0a", "!-1"},
        {"a/b", "!-1"},
        {"xn--bcher-kva", "xn--bcher-kva"},
        {"\u0221x", "!-1"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HostAscii(c.host), c.ascii) << c.host;
    // Right-to-left letters alone pass the bidirectional rule.
    EXPECT_EQ(HostAscii("\u05D0\u05D1\u05D2").substr(0, 4), "xn--");
}

TEST(NameprepTest, LabelLengthsAndTheNewsForm) {
    // 255 characters are the longest accepted here and 256 are refused, even though the label is
    // plain ASCII.
    EXPECT_EQ(HostAscii(std::string(255, 'a')), std::string(255, 'a'));
    EXPECT_EQ(HostAscii(std::string(256, 'a')), "!-1");
    std::string long_label;
    for (int i = 0; i < 300; ++i) long_label += "\u00E9";
    EXPECT_EQ(HostAscii(long_label), "!-1");
    // Message identifiers keep their case and split at "@".
    EXPECT_EQ(HostAscii("Msg.ID@News.Test", true), "Msg.ID@News.Test");
    // In the news form an encoded part gets the prefix "iesg--" where a host label would get
    // "xn--".
    EXPECT_EQ(HostAscii("Caf\u00E9@news.test", true).substr(0, 6), "iesg--");
}

// The decoded label is encoded again and must match the input apart from case. "xn--abc-" decodes
// to plain "abc", which needs no prefix and so cannot lead back to it; "xn--zz" breaks off inside
// a number.
TEST(NameprepTest, DisplayFormsDecodeAceLabelsThatEncodeBackToThemselves) {
    struct Case {
        const char* host;
        const char* display;
    } cases[] = {
        {"xn--bcher-kva.example", "b\u00FCcher.example"},
        {"XN--BCHER-KVA.example", "b\u00FCcher.example"},
        {"plain.example", "plain.example"},
        {"xn--Bcher-kva.example", "b\u00FCcher.example"},
        {"xn--abc-.example", "!"},
        {"xn--zz.example", "!"},
    };
    for (const Case& c : cases) {
        std::u16string display;
        bool news = false;
        int status = HostToUnicode(c.host, std::strlen(c.host), news, display);
        EXPECT_EQ(status < 0 ? std::string("!") : Utf8(display.c_str()), c.display) << c.host;
    }
}

}  // namespace
}  // namespace velka

namespace velka {
namespace {

using testing::Wide;

// The encoded form is "bq--" and base32 text with five bits per letter. For U+00E4 the octets are
// 00 E4, the row and then the low octet, which gives "adsa". A low octet of FF is written as FF
// 99, so U+00FF becomes 00 FF 99 or "ad7zs". In a label of row 4E, an "a" from row 0 is written as
// FF 61. Labels of two other rows start with D8 and keep both octets of each character.
TEST(RaceEncodingTest, LabelsOfOneRowTwoRowsAndRowZero) {
    struct Case {
        const char* label;
        const char* race;
    };
    const Case cases[] = {
        {"example", "example"},                                     // ASCII stays as it is
        {"\xC3\xA4", "bq--adsa"},                                   // row 0
        {"b\xC3\xBC" "cher", "bq--abrpyy3imvza"},                   // row 0 with ASCII
        {"\xC3\xBF", "bq--ad7zs"},                                  // low octet 0xFF escaped
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80", "bq--aq7uaob4gvaa"},  // one row
        {"a\xE4\xB8\xAD" "b", "bq--j37wclp7mi"},                    // row 0 among row 0x4E
        {"\xD0\xB0" "b\xE4\xB8\xAD", "bq--3acdaadcjywq"},           // two rows: uncompressed
        {"\xE4\xB8\xAD\xE6\x96\x87", "bq--3bhc2zmh"},
        {"X\xC2\x99Y", "x\xC2\x99y"},                               // U+0099: lower-cased copy
    };
    for (const Case& c : cases) {
        const std::u16string label = Wide(c.label);
        // Starts with a marker to show that the encoder appends to the output and does not replace
        // it.
        std::u16string out = u"=";
        RaceEncodeLabel(label.data(), label.size(), out);
        EXPECT_EQ(out, u"=" + Wide(c.race)) << c.label;
    }
    // Forty characters of one row take 41 octets: copied, lower-cased.
    std::u16string long_label(40, u'\x0430');
    // The Cyrillic letters are already in lower case, so this capital is what makes the
    // lower-casing visible.
    long_label[0] = u'A';
    std::u16string out;
    RaceEncodeLabel(long_label.data(), long_label.size(), out);
    EXPECT_EQ(out, u"a" + long_label.substr(1));
}

TEST(RaceEncodingTest, WholeNamesKeepTheirDotsAndRefuseWhatUrlsCannotHold) {
    std::string out;
    ASSERT_EQ(MakeAsciiHostNameUni(u"www.b\u00FCcher.Example", true, out), 0);
    // The ASCII labels keep their case here, including the capital in "Example"; only the middle
    // label is encoded.
    EXPECT_EQ(out, "www.bq--abrpyy3imvza.Example");
    // RACE copies this label unencoded, so a non-ASCII character would remain in the name and the
    // whole name is refused.
    EXPECT_LT(MakeAsciiHostNameUni(u"a\u0099b.example", true, out), 0);
    EXPECT_LT(MakeAsciiHostNameUni(u"a b.example", true, out), 0);
    // Without RACE: escape runs decoded from UTF-8, then the IDNA form.
    ASSERT_EQ(MakeAsciiHostNameUni(u"b%c3%bccher.example", false, out), 0);
    EXPECT_EQ(out, "xn--bcher-kva.example");
    // The percent sign is not followed by two hex digits, so the escape cannot be decoded and the
    // call fails.
    EXPECT_LT(MakeAsciiHostNameUni(u"100%.example", false, out), 0);
}

}  // namespace
}  // namespace velka
