// Charset declarations in content and the statistical guess.
#include <gtest/gtest.h>

#include <string>

#include "converter_harness.h"
#include "encodings/detection/charset_detector.h"
#include "encodings/input/encoding_settings.h"
#include "iconv_reference.h"

namespace velka {
namespace {

using test::Bytes;

// Each char becomes one byte unchanged, so escapes such as \xe9 reach the detector as raw bytes.
Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Answers the guessed charset, or null when the detector can't decide. Without a setting, the host
// or the stored preference may give the hint.
const char* Guess(const Bytes& bytes, const char* host, const char* setting = nullptr) {
    CharsetDetector detector(host, setting);
    // Fed in pieces, as the content readers do.
    for (std::size_t at = 0; at < bytes.size(); at += 100)
        detector.PeekData(bytes.data() + at, static_cast<int>(std::min<std::size_t>(100, bytes.size() - at)));
    // The detector is destroyed on return, so the name it answers must not be stored inside it.
    return detector.Decide();
}

// The expected name is kept apart from iconv's because the two can differ: the KOI8-R page is to
// be recognised as "koi8-u".
struct Document {
    const char* charset;  // iconv's name of the bytes
    const char* host;
    const char16_t* text;
    const char* expected;
};

// Pages as a site of each language would serve them, without any
// declaration: the host's country and the bytes decide.
TEST(CharsetDetectionTest, RealLookingDocumentsAreRecognised) {
    // The two Russian pages have the same text and the same host, so only their bytes can tell
    // KOI8 from windows-1251. The ISO-2022-JP and UTF-8 pages have .com hosts, which name no
    // country, and must be recognised by their bytes alone.
    const Document documents[] = {
        {"SHIFT_JIS", "www.example.co.jp",
         u"<html><head><title>\u6771\u4eac\u306e\u5929\u6c17</title></head><body><h1>\u4eca\u65e5\u306e\u5929"
         u"\u6c17\u4e88\u5831</h1><p>\u6771\u4eac\u90fd\u306f\u6674\u308c\u306e\u3061\u66c7\u308a\u3001\u6700"
         u"\u9ad8\u6c17\u6e29\u306f\u4e8c\u5341\u4e09\u5ea6\u306e\u898b\u8fbc\u307f\u3067\u3059\u3002\u5348\u5f8c"
         u"\u304b\u3089\u306f\u96e8\u304c\u964d\u308b\u6050\u308c\u304c\u3042\u308a\u307e\u3059\u3002</p></body>"
         u"</html>",
         "shift_jis"},
        {"EUC-JP", "news.example.jp",
         u"<html><body><p>\u65b0\u3057\u3044\u88fd\u54c1\u304c\u767a\u58f2\u3055\u308c\u307e\u3057\u305f\u3002"
         u"\u8a73\u3057\u3044\u60c5\u5831\u306f\u516c\u5f0f\u30b5\u30a4\u30c8\u3092\u3054\u89a7\u304f\u3060\u3055"
         u"\u3044\u3002\u304a\u554f\u3044\u5408\u308f\u305b\u306f\u30e1\u30fc\u30eb\u3067\u3069\u3046\u305e\u3002"
         u"</p></body></html>",
         "euc-jp"},
        {"ISO-2022-JP", "mail.example.com",
         u"Subject: \u4f1a\u8b70\u306e\u304a\u77e5\u3089\u305b\n\n\u660e\u65e5\u306e\u4f1a\u8b70\u306f\u5341"
         u"\u6642\u304b\u3089\u3067\u3059\u3002",
         "iso-2022-jp"},
        {"BIG5", "www.example.com.tw",
         u"<html><body><h1>\u53f0\u5317\u5e02\u5929\u6c23\u9810\u5831</h1><p>\u4eca\u5929\u5929\u6c23\u6674"
         u"\u6717\uff0c\u6c23\u6eab\u651d\u6c0f\u4e8c\u5341\u516b\u5ea6\uff0c\u9069\u5408\u5916\u51fa\u8e0f\u9752"
         u"\u3002\u660e\u5929\u5348\u5f8c\u53ef\u80fd\u6703\u6709\u96f7\u9663\u96e8\uff0c\u8acb\u5927\u5bb6\u51fa"
         u"\u9580\u8a18\u5f97\u651c\u5e36\u96e8\u5177\u3002\u4ea4\u901a\u90e8\u63d0\u9192\u99d5\u99db\u4eba\u6ce8"
         u"\u610f\u884c\u8eca\u5b89\u5168\u3002</p></body></html>",
         "big5"},
        {"GBK", "www.example.cn",
         u"<html><body><h1>\u5317\u4eac\u5929\u6c14\u9884\u62a5</h1><p>\u4eca\u5929\u5317\u4eac\u5e02\u6674"
         u"\u8f6c\u591a\u4e91\uff0c\u6700\u9ad8\u6c14\u6e29\u4e8c\u5341\u516d\u5ea6\u3002\u660e\u5929\u6709"
         u"\u5c0f\u96e8\uff0c\u8bf7\u5927\u5bb6\u51fa\u95e8\u5e26\u4f1e\u3002</p></body></html>",
         "gbk"},
        {"EUC-KR", "www.example.co.kr",
         u"<html><body><p>\uc624\ub298 \uc11c\uc6b8\uc758 \ub0a0\uc528\ub294 \ub9d1\uace0 \ucd5c\uace0 "
         u"\uae30\uc628\uc740 \uc774\uc2ed\uc0bc\ub3c4\uc785\ub2c8\ub2e4. \ub0b4\uc77c\uc740 \ube44\uac00 "
         u"\uc62c \uac83\uc73c\ub85c \uc608\uc0c1\ub429\ub2c8\ub2e4.</p></body></html>",
         "euc-kr"},
        {"KOI8-R", "www.example.ru",
         u"<html><body><p>\u0421\u0435\u0433\u043e\u0434\u043d\u044f \u0432 \u041c\u043e\u0441\u043a\u0432"
         u"\u0435 \u044f\u0441\u043d\u0430\u044f \u043f\u043e\u0433\u043e\u0434\u0430 \u0438 \u0442\u0435\u043f"
         u"\u043b\u043e. \u0417\u0430\u0432\u0442\u0440\u0430 \u043e\u0436\u0438\u0434\u0430\u0435\u0442\u0441"
         u"\u044f \u0434\u043e\u0436\u0434\u044c \u0438 \u0432\u0435\u0442\u0435\u0440, \u0430 \u0432 \u0432\u044b"
         u"\u0445\u043e\u0434\u043d\u044b\u0435 \u0441\u043d\u043e\u0432\u0430 \u0441\u043e\u043b\u043d\u0446"
         u"\u0435.</p></body></html>",
         "koi8-u"},
        {"CP1251", "www.example.ru",
         u"<html><body><p>\u0421\u0435\u0433\u043e\u0434\u043d\u044f \u0432 \u041c\u043e\u0441\u043a\u0432"
         u"\u0435 \u044f\u0441\u043d\u0430\u044f \u043f\u043e\u0433\u043e\u0434\u0430 \u0438 \u0442\u0435\u043f"
         u"\u043b\u043e. \u0417\u0430\u0432\u0442\u0440\u0430 \u043e\u0436\u0438\u0434\u0430\u0435\u0442\u0441"
         u"\u044f \u0434\u043e\u0436\u0434\u044c \u0438 \u0432\u0435\u0442\u0435\u0440, \u0430 \u0432 \u0432\u044b"
         u"\u0445\u043e\u0434\u043d\u044b\u0435 \u0441\u043d\u043e\u0432\u0430 \u0441\u043e\u043b\u043d\u0446"
         u"\u0435.</p></body></html>",
         "windows-1251"},
        {"UTF-8", "www.example.com",
         u"<html><body><p>Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e \u2014 na\u00efve fa\u00e7ade, "
         u"\u00fcber \u00e9l\u00e8ve \u00e0 la fran\u00e7aise.</p></body></html>",
         "utf-8"},
    };
    for (const Document& d : documents) {
        // The texts are kept as UTF-16 and converted here, so the detector sees the bytes a site
        // would send in that charset.
        const Bytes bytes = test::IconvConvert("UTF-16LE", d.charset, test::Utf16Bytes(d.text));
        EXPECT_STREQ(Guess(bytes, d.host), d.expected) << d.charset;
    }
}

TEST(CharsetDetectionTest, SignaturesAndEscapesDecide) {
    // The signature must win over both the Russian setting and the byte C0, which is not valid in
    // UTF-8.
    EXPECT_STREQ(Guess(test::HexBytes("EF BB BF C0"), "a.ru", "AUTODETECT-RU"), "utf-8");
    // These bytes also begin with FF FE, the UTF-16 mark. The longer UTF-32 mark has to be tried
    // first, or the answer would be "utf-16le".
    EXPECT_STREQ(Guess(test::HexBytes("FF FE 00 00 41 00 00 00"), nullptr), "utf-32le");
    EXPECT_STREQ(Guess(test::HexBytes("FF FE 41 00"), nullptr), "utf-16le");
    EXPECT_STREQ(Guess(test::HexBytes("FE FF 00 41"), nullptr), "utf-16be");
    EXPECT_STREQ(Guess(Text("+/v8-"), nullptr), "utf-7");
    // An escape sequence counts after plain ASCII too, not only at the start of the data.
    EXPECT_STREQ(Guess(Text("abc \x1b$B"), nullptr), "iso-2022-jp");
    EXPECT_STREQ(Guess(Text("\x1b$)C"), nullptr), "iso-2022-kr");
    EXPECT_STREQ(Guess(Text("\x1b$*H"), nullptr), "iso-2022-cn");
    EXPECT_EQ(Guess(Text("\xe9 \x1b$B"), nullptr), nullptr);  // after a byte 0x80 escapes count no more
}

TEST(CharsetDetectionTest, Utf8NeedsElevenCleanSequencesWithoutAHint) {
    std::string text;
    // Ten sequences are one short of the limit, so the first guess stays open and one more
    // sequence decides it.
    for (int at = 0; at < 10; ++at) text += "\xc3\xa9 ";
    EXPECT_EQ(Guess(Text(text), nullptr), nullptr);
    EXPECT_STREQ(Guess(Text(text + "\xc3\xa9"), nullptr), "utf-8");
    // 0xFF can't occur in UTF-8. A single such byte undoes the eleven good sequences before it.
    EXPECT_EQ(Guess(Text(text + "\xc3\xa9\xff"), nullptr), nullptr);
}

TEST(CharsetDetectionTest, HintsComeFromTheSettingOrTheHost) {
    std::string words;
    // 0xE8 followed by a space is not valid UTF-8, so these bytes need a hint. A .ru host supplies
    // one, a .com host does not.
    for (int at = 0; at < 20; ++at) words += "\xe8 ";
    EXPECT_STREQ(Guess(Text(words), "www.example.ru"), "windows-1251");
    EXPECT_EQ(Guess(Text(words), "www.example.com"), nullptr);
    // The setting wins over the host.
    std::string japanese;
    // A4 A2 is one hiragana letter in EUC-JP. Six of them are enough for the Japanese rules, even
    // though the host is Russian. The setting's name is accepted in lower case here and in upper
    // case below.
    for (int at = 0; at < 6; ++at) japanese += "\xa4\xa2";
    EXPECT_STREQ(Guess(Text(japanese), "www.example.ru", "autodetect-jp"), "euc-jp");
    // The preference stands in when no setting is given.
    static const EncodingSettingsSource source{[] { return "AUTODETECT-JP"; }, nullptr, nullptr};
    // The source is registered by its address, so it is static and outlives the calls that use it.
    // It is removed again below so that later tests run without a preference.
    SetEncodingSettingsSource(&source);
    EXPECT_STREQ(Guess(Text(japanese), nullptr), "euc-jp");
    SetEncodingSettingsSource(nullptr);
}

TEST(CharsetDetectionTest, ABadBig5TrailResetsTheBig5Count) {
    std::string big5;
    // A4 40 is a valid Big5 pair, and five of them are enough for a .tw host. In the second guess
    // 0x20 follows the lead byte A4. It can't be a trail byte, so the five pairs before it no
    // longer count.
    for (int at = 0; at < 5; ++at) big5 += "\xa4\x40";
    EXPECT_STREQ(Guess(Text(big5), "www.example.com.tw"), "big5");
    // Without Big5 the EUC rules answer: these pairs are valid GBK.
    EXPECT_STREQ(Guess(Text(big5 + "\xa4\x20" + "\xb0\xa1\xb0\xa1\xb0\xa1\xb0\xa1\xb0\xa1\xb0\xa1"),
                       "www.example.cn"),
                 "gbk");
}

// One reader, the content given to it and the charset it should find, with null for none. The
// bytes are a std::string because some cases contain zero bytes.
struct Declaration {
    const char* (*reader)(const void*, int);
    std::string bytes;
    const char* expected;
};

TEST(CharsetDeclarationsTest, ReadersFindWhatTheContentDeclares) {
    using D = CharsetDetector;
    const std::string meta_ct =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\"></head>";
    // The attributes come in the opposite order, in other letter case and with single quotes. The
    // charset is still expected in lower case, although it is declared as KOI8-R.
    const std::string meta_ct_reversed =
        "<html><head><META CONTENT='text/html; charset=KOI8-R' HTTP-EQUIV='content-type'></head>";
    // Cases with zero bytes give their length, since a string built from the bare literal would
    // stop at the first zero. The near misses show the limits: a content attribute without
    // http-equiv doesn't count, and neither does a charset line before [Info]. The CSS rule must
    // start at the very first byte, while the XML declaration may follow spaces. A page whose meta
    // tag could be read as single bytes can't be UTF-16, so that declaration is ignored.
    const Declaration cases[] = {
        {D::GetBomCharset, "\xff", nullptr},
        {D::GetBomCharset, "+/v8-", "utf-7"},
        {D::GetBomCharset, std::string("\xff\xfe\0\0", 4), "utf-32"},
        {D::GetBomCharset, "\xfe\xff", "utf-16"},
        {D::GetHtmlMetaCharset, meta_ct, "koi8-r"},
        {D::GetHtmlMetaCharset, meta_ct_reversed, "koi8-r"},
        {D::GetHtmlMetaCharset, "<html><head><meta charset=\"windows-1251\"></head>", "windows-1251"},
        {D::GetHtmlMetaCharset, "<html><head><meta content=\"text/html; charset=koi8-r\"></head>", nullptr},
        {D::GetHtmlMetaCharset,
         "<html><meta name=\"x\" http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">", nullptr},
        {D::GetHtmlMetaCharset, "<html><head><meta charset=windows-1251", nullptr},  // may be cut
        {D::GetHtmlMetaCharset, "<html><head><meta charset=\"utf-16\"></head>", nullptr},
        {D::GetHtmlMetaCharset, std::string("\0<\0h\0t\0m\0l\0>", 12), "utf-16be"},
        {D::GetHtmlMetaCharset, "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><html>", "EUC-JP"},
        {D::GetXmlEncoding, "  <?xml version='1.0' encoding='Shift_JIS'?><a/>", "Shift_JIS"},
        {D::GetXmlEncoding, "<?xml version=\"1.0\"?><a>no encoding</a>", nullptr},
        {D::GetCssCharset, "@charset \"iso-8859-2\"; body {}", "iso-8859-2"},
        {D::GetCssCharset, " @charset \"iso-8859-2\"; body {}", nullptr},
        {D::GetCssCharset, "@charset; \"x\" body {}", nullptr},
        {D::GetCharsetLine, "[Info]\r\nCHARSET=utf-8\r\n", "utf-8"},
        {D::GetCharsetLine, "CHARSET=utf-8\r\n[Info]\r\n", nullptr},
        {D::GetCharsetLine, "[Info]\nCharset= \"koi8-r\"\n", "koi8-r"},
    };
    for (const Declaration& c : cases) {
        // The size is passed along, so zero bytes are part of the content and the reader has to
        // stop at the given length.
        const char* found = c.reader(c.bytes.data(), static_cast<int>(c.bytes.size()));
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << c.bytes;
        } else {
            EXPECT_STREQ(found, c.expected) << c.bytes;
        }
    }
}

}  // namespace
}  // namespace velka
