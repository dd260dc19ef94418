// The decoder chosen for a loaded resource, source by source.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "converter_harness.h"
#include "encodings/converters/charset_decoder.h"
#include "encodings/input/decoded_resource.h"
#include "encodings/input/decoder_choice.h"
#include "encodings/input/encoding_settings.h"
#include "table_file.h"

namespace velka {
namespace {

// A resource as the URL subsystem describes it, its load state kept here.
class Resource : public DecodedResource {
public:
    int ContentType() const override { return type; }
    bool IsWrittenBySystem() const override { return written_by_system; }
    // Having no window gives null, while a window with nothing set gives an empty string. The
    // choice treats these differently, so they must stay distinct.
    const char* WindowEncodingSetting() const override { return window ? window_setting.c_str() : nullptr; }
    bool WindowTakesForcedEncoding() const override { return window_takes_forced; }
    const char* StoredCharset() const override { return Text(stored); }
    const char* StoredCharsetMarker() const override { return Text(marker); }
    // Null clears the field, which then reads as null again through Text.
    void SetCharset(const char* name) override { stored = name ? name : ""; }
    void SetCharsetMarker(const char* name) override { marker = name ? name : ""; }
    const char* RequestedCharset() const override { return Text(requested); }
    const char* HostName() const override { return Text(host); }
    const char* RelatedUrlCharset() const override { return Text(related); }

    int type = kHtml;
    bool written_by_system = false;
    bool window = false;
    bool window_takes_forced = true;
    std::string window_setting, stored, marker, requested, host, related;

private:
    // An empty field stands for an unset one. The pointer refers to the field's own characters and
    // is good only until that field changes.
    static const char* Text(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }
};

class DecoderChoiceTest : public ::testing::Test {
protected:
    std::string Choose(Resource& resource, const std::string& bytes = "<html><body>plain</body></html>") {
        std::unique_ptr<CharsetDecoder> decoder(
            CreateDecoderForUrl(resource, bytes.data(), static_cast<int>(bytes.size())));
        if (!decoder) return "<none>";
        return decoder->SourceCharset() ? decoder->SourceCharset() : "<copy>";
    }

    test::GlobalStoreScope store_{test::GeneratedTableFile()};
};

TEST_F(DecoderChoiceTest, TheWindowsForcedEncodingWinsUnlessItOnlyDetects) {
    Resource page;
    page.stored = "koi8-r";
    page.window = true;
    page.window_setting = "windows-1251";
    EXPECT_EQ(Choose(page), "windows-1251");
    // This setting asks only for detection, so it forces nothing and the stored charset is used.
    page.window_setting = "AUTODETECT-RU";
    EXPECT_EQ(Choose(page), "koi8-r");
    page.window_setting = "windows-1251";
    page.window_takes_forced = false;
    EXPECT_EQ(Choose(page), "koi8-r");
    page.window_takes_forced = true;
    // The window would take the forced encoding again, but a page written by the system is exempt
    // from it.
    page.written_by_system = true;
    EXPECT_EQ(Choose(page), "koi8-r");
}

TEST_F(DecoderChoiceTest, WithoutAWindowThePreferenceForces) {
    // The first function gives the forced encoding and the second the fallback. The object is
    // static because the settings keep being read through its address after this call.
    static const EncodingSettingsSource source{[] { return "iso-8859-2"; }, [] { return "windows-1252"; },
                                                nullptr};
    SetEncodingSettingsSource(&source);
    Resource page;
    page.stored = "koi8-r";
    EXPECT_EQ(Choose(page), "iso-8859-2");
    page.window = true;  // a window that forces nothing
    EXPECT_EQ(Choose(page), "koi8-r");
    // The source is global, so it is taken away again before other tests run.
    SetEncodingSettingsSource(nullptr);
}

TEST_F(DecoderChoiceTest, AChangedSettingDiscardsTheStoredCharset) {
    Resource page;
    page.stored = "koi8-r";
    page.marker = "windows-1251";  // stored while that was forced
    EXPECT_EQ(Choose(page), "windows-1252");  // the fallback "iso-8859-1" reads as Windows-1252
    // Charset and marker are dropped together. The marker named an encoding that is no longer
    // forced, so the charset stored beside it does not count any more.
    EXPECT_EQ(page.stored, "");
    EXPECT_EQ(page.marker, "");
    page.stored = "koi8-r";
    // A charset stored under this marker did not depend on a forced encoding and remains usable.
    page.marker = "AUTODETECT";
    EXPECT_EQ(Choose(page), "koi8-r");
}

TEST_F(DecoderChoiceTest, TheContentsDeclarationIsStored) {
    Resource page;
    EXPECT_EQ(Choose(page, "<html><head><meta charset=\"euc-kr\"></head><body>x</body></html>"), "euc-kr");
    // The declared charset is written back to the resource, so a later load can start from it.
    EXPECT_EQ(page.stored, "euc-kr");
    Resource sheet;
    sheet.type = DecodedResource::kCss;
    EXPECT_EQ(Choose(sheet, "@charset \"iso-8859-5\"; body { color: red }"), "iso-8859-5");
    Resource script;
    script.type = DecodedResource::kScript;
    // The three leading bytes are the UTF-8 byte-order mark, which decides without any
    // declaration.
    EXPECT_EQ(Choose(script, "\xef\xbb\xbfvar a = 1;"), "utf-8");
}

TEST_F(DecoderChoiceTest, RequestedThenStatisticsThenRelated) {
    Resource sheet;
    sheet.type = DecodedResource::kCss;
    sheet.related = "koi8-r";
    // The sheet declares nothing and has too little to detect, so the related document's charset
    // is used. It is then stored with the AUTODETECT marker.
    EXPECT_EQ(Choose(sheet, "body { color: red }"), "koi8-r");
    EXPECT_EQ(sheet.stored, "koi8-r");
    EXPECT_EQ(sheet.marker, "AUTODETECT");

    Resource statistics;
    statistics.type = DecodedResource::kCss;
    statistics.related = "koi8-r";
    statistics.host = "www.example.jp";
    std::string japanese = "p:before { content: \"";
    // A4 A2 is one hiragana letter in EUC-JP. Eight of them let the statistics win over the
    // related charset koi8-r.
    for (int at = 0; at < 8; ++at) japanese += "\xa4\xa2";
    EXPECT_EQ(Choose(statistics, japanese + "\" }"), "euc-jp");

    Resource requested;
    requested.type = DecodedResource::kScript;
    requested.requested = "utf-16";  // names another document's bytes
    requested.related = "iso-8859-7";
    EXPECT_EQ(Choose(requested, "var a = 1;"), "iso-8859-7");
    // The call before may have stored its result, and a stored charset would be preferred to the
    // requested one tried next.
    requested.stored = requested.marker = "";
    // Unlike utf-16, this requested name is accepted, and it goes ahead of the related iso-8859-7.
    requested.requested = "big5";
    EXPECT_EQ(Choose(requested, "var a = 1;"), "big5");
}

TEST_F(DecoderChoiceTest, FallbacksByContentType) {
    Resource xml;
    xml.type = DecodedResource::kXml;
    // XML without a declaration falls back to UTF-8, while WML below gets the general fallback.
    EXPECT_EQ(Choose(xml, "<a>plain</a>"), "utf-8");
    Resource wml;
    wml.type = DecodedResource::kWml;
    EXPECT_EQ(Choose(wml, "<wml/>"), "windows-1252");
    Resource image;
    image.type = 13;
    // Content of this type is not decoded: the copying converter is chosen, and its null source
    // charset shows as <copy>.
    EXPECT_EQ(Choose(image, "GIF89a"), "<copy>");
    // The first entry is null, so no encoding is forced and only the fallback is replaced.
    static const EncodingSettingsSource source{nullptr, [] { return "x-unknown"; }, nullptr};
    SetEncodingSettingsSource(&source);
    Resource page;
    EXPECT_EQ(Choose(page), "windows-1252");  // an unknown fallback gives ISO-8859-1
    SetEncodingSettingsSource(nullptr);
}

}  // namespace
}  // namespace velka
