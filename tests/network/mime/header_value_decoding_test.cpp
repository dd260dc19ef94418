/*
 * Checks how raw header values turn into UTF-16 text: encoded words, quoted strings, comments,
 * charsets and international domains. The fixture installs the conversion tables globally before
 * each test and removes them afterwards. Most short inputs run through one table of cases and the
 * Decode helper; the other tests cover charset detection, the default charset, a second output
 * type and a very long value.
 */
#include "network/mime/header_value_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/uni_string.h"
#include "encodings/tables/char_table_store.h"

namespace velka {
namespace {

// The conversion tables of the build, as the program installs them: the
// single-byte charsets of encoded words are read through them.
class HeaderValueDecodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CharTableStore::Create(store_, VELKA_BINARY_DIR "/chartables.bin"), 0);
        SetGlobalCharTableStore(store_);
    }
    // The global pointer is cleared before the store is deleted, so it never points to freed
    // tables. This also runs when SetUp fails.
    void TearDown() override {
        SetGlobalCharTableStore(nullptr);
        delete store_;
    }

    // Besides the text, checks that the decoder returned 0 and moved position to the very end of
    // the value. It uses EXPECT because ASSERT can't be used in a function that returns a value.
    static std::u16string Decode(const std::string& value, bool structured, bool address) {
        HeaderValueContext context;
        context.structured = structured;
        context.address = address;
        std::u16string out;
        const char* position = value.data();
        EXPECT_EQ(DecodeHeaderValue(out, position, static_cast<int>(value.size()), context), 0);
        EXPECT_EQ(position, value.data() + value.size());
        return out;
    }

    CharTableStore* store_ = nullptr;
};

TEST_F(HeaderValueDecodingTest, Table) {
    struct Case {
        const char* name;
        std::string value;
        bool structured;
        bool address;
        std::u16string expected;
    };
    const Case cases[] = {
        {"q word", "=?utf-8?q?caf=C3=A9?=", false, false, u"caf\u00e9"},
        {"two b words join without their space",
         "=?ISO-8859-1?B?SWYgeW91IGNhbiByZWFkIHRoaXMgeW8=?=\r\n =?ISO-8859-2?B?dSB1bmRlcnN0YW5kIHRoZSBleGFtcGxlLg==?=",
         false, false, u"If you can read this you understand the example."},
        {"space before plain text stays", "=?ISO-8859-1?Q?a?= b", false, false, u"a b"},
        {"underscore is a space", "=?ISO-8859-1?Q?a?=  =?ISO-8859-2?Q?_b?=", false, false, u"a b"},
        {"latin-2 letters", "=?iso-8859-2?q?=B1=E6?=", false, false, u"\u0105\u0107"},
        {"koi8-r", "=?koi8-r?b?8NLJ18XU?=", false, false, u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"word in quotes is kept", "\"=?utf-8?q?x?=\" <a@b>", true, false, u"\"=?utf-8?q?x?=\" <a@b>"},
        {"escaped quote inside quotes", "\"a\\\"b\"", true, false, u"\"a\"b\""},
        {"unknown charset reads as the fallback", "=?x-unknown?q?=E9t=E9?=", false, false, u"\u00e9t\u00e9"},
        {"iso-2022-jp raw", "\x1b$B$3$s$K$A$O\x1b(B", false, false, u"\u3053\u3093\u306b\u3061\u306f"},
        {"control character escaped", std::string("a\x07") + "b\x7f", false, false, u"a\\07b\\7F"},
        {"punycode domain in an address", "Jo <jo@xn--bcher-kva.example>", true, true, u"Jo <jo@b\u00fccher.example>"},
        {"address without the flag stays", "<jo@xn--bcher-kva.example>", true, false, u"<jo@xn--bcher-kva.example>"},
        {"word in a comment", "x (=?utf-8?q?=C3=A9?=) y", true, false, u"x (\u00e9) y"},
        {"nested comment", "x (a (b) c) y", true, false, u"x (a (b) c) y"},
        {"comment without end", "a (b", true, false, u"a (b"},
        {"bad encoding letter", "=?utf-8?x?abc?=", false, false, u"=?utf-8?x?abc?="},
        {"empty text", "=?utf-8?q?" "?=", false, false, u"=?utf-8?q?" "?="},
        {"short escapes kept", "=?us-ascii?q?a=ZZb=4?=", false, false, u"a=ZZb=4"},
        {"unpadded base64", "=?utf-8?b?YWI?=", false, false, u"ab"},
        {"language suffix", "=?US-ASCII*EN?Q?Keith_Moore?=", false, false, u"Keith Moore"},
        {"word without end", "=?utf-8?q?abc", false, false, u"=?utf-8?q?abc"},
        {"lone =?", "a=?", false, false, u"a=?"},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.value, c.structured, c.address), c.expected) << c.name;
}

TEST_F(HeaderValueDecodingTest, RawUtf8IsDetected) {
    // The final e of the first word is written \x65, since a plain e after \x9f would be read as
    // part of that escape.
    EXPECT_EQ(Decode("Gr\xc3\xbc\xc3\x9f\x65 aus K\xc3\xb6ln", false, false), u"Gr\u00fc\u00dfe aus K\u00f6ln");
}

TEST_F(HeaderValueDecodingTest, RawTextFallsBackToTheDefaultCharset) {
    HeaderValueContext context;
    context.default_charset = "windows-1251";
    // Not valid UTF-8, as 0xCF needs a continuation byte and 0xF0 isn't one. In windows-1251 the
    // three bytes are the expected Cyrillic letters.
    const std::string value = "\xcf\xf0\xe8";
    std::u16string out;
    const char* position = value.data();
    ASSERT_EQ(DecodeHeaderValue(out, position, static_cast<int>(value.size()), context), 0);
    EXPECT_EQ(out, u"\u041f\u0440\u0438");
}

TEST_F(HeaderValueDecodingTest, AppendsToAUniString) {
    UniString out;
    ASSERT_EQ(out.SetText(u"Subject: "), 0);
    // The base64 text w6k= holds the bytes C3 A9, the UTF-8 form of U+00E9. The text already in
    // out must stay in front of it.
    const std::string value = "=?utf-8?b?w6k=?=";
    const char* position = value.data();
    ASSERT_EQ(DecodeHeaderValue(out, position, static_cast<int>(value.size()), HeaderValueContext{}), 0);
    EXPECT_EQ(std::u16string(out.Text()), u"Subject: \u00e9");
}

TEST_F(HeaderValueDecodingTest, LongValueDecodesInSlices) {
    // A megabyte of encoded words and text decodes whole.
    std::string value;
    std::u16string expected;
    // Each round adds 20 bytes, 800000 in all, and the x run below brings the value to a million.
    // The underscore decodes to a space, while the space between two words is dropped.
    for (int i = 0; i < 40000; ++i) {
        value += "=?utf-8?q?=C3=A9_?= ";
        expected += u"\u00e9 ";
    }
    value += std::string(200000, 'x');
    // The space after the last word stands before plain text, so unlike the others it is kept.
    expected += u" ";
    expected += std::u16string(200000, u'x');
    EXPECT_EQ(Decode(value, false, false), expected);
}

}  // namespace
}  // namespace velka
