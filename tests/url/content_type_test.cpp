/*
 * Checks how a content type code is chosen from MIME type, extension and URL type, what the
 * classes of codes are, and that a URL record keeps its code. The first two tests call plain
 * functions; the last one needs the URL manager of its fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "url/records/content_type.h"
#include "url/names/url_type.h"
#include "url_test_support.h"

namespace velka {
namespace {

using testing::UrlManagerTest;

TEST(ContentTypeTest, DecidesFromTheMimeTypeTheExtensionAndTheUrl) {
    struct Case {
        const char* mime_type;
        const char* extension;
        int url_type;
        bool trust;
        int code;
        bool judged;
    } cases[] = {
        {"text/html", nullptr, kUrlTypeHttp, true, kContentHtml, false},
        {"TEXT/HTML", nullptr, kUrlTypeHttp, true, kContentHtml, false},
        {"application/octet-stream", "png", kUrlTypeHttp, false, kContentPng, true},
        {"application/octet-stream", "png", kUrlTypeHttp, true, kContentNoViewer, false},
        {"APPLICATION/OCTET-STREAM", "exe", kUrlTypeHttps, false, kContentUndecided, true},
        {"application/octet-stream", "png", kUrlTypeFile, false, kContentNoViewer, false},
        {"application/x-unknown", nullptr, kUrlTypeHttp, true, kContentNoViewer, false},
        {"nonsense", nullptr, kUrlTypeHttp, true, kContentUndecided, false},
        {"*/*", nullptr, kUrlTypeHttp, true, kContentUndecided, false},
        {nullptr, "JPG", kUrlTypeFile, true, kContentJpeg, false},
        {"", "xml", kUrlTypeFile, true, kContentXml, false},
        {nullptr, "unknown", kUrlTypeFile, true, kContentUndecided, false},
        {nullptr, nullptr, kUrlTypeFile, true, kContentUndecided, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so that a call which does not write it
        // fails the check.
        bool judged = !c.judged;
        EXPECT_EQ(DecideContentType(c.mime_type, c.extension, c.url_type, c.trust, &judged), c.code)
            << (c.mime_type ? c.mime_type : "(none)") << " " << (c.extension ? c.extension : "(none)");
        EXPECT_EQ(judged, c.judged) << (c.mime_type ? c.mime_type : "(none)");
    }
}

TEST(ContentTypeTest, ClassesAndMimeTypesOfCodes) {
    EXPECT_EQ(testing::Utf8(GetMimeTypeOfContentType(kContentJpeg)), "image/jpeg");
    EXPECT_EQ(GetMimeTypeOfContentType(kContentNoViewer), nullptr);
    EXPECT_EQ(GetMimeTypeOfContentType(kContentUndecided), nullptr);
    // A code without a MIME type gives null, not an empty string, so callers have to test for it.
    EXPECT_EQ(GetMimeTypeOfContentType(2), nullptr);
    EXPECT_TRUE(IsParsedAsXml(kContentWml));
    EXPECT_FALSE(IsParsedAsXml(kContentHtml));
    EXPECT_TRUE(IsDecodedAsImage(kContentIcon));
    EXPECT_FALSE(IsDecodedAsImage(kContentXbm));
    EXPECT_TRUE(IsDecodedAsText(kContentPreparedText));
    EXPECT_TRUE(IsShownAsDocument(kContentCsr));
    EXPECT_TRUE(IsCertificateOrKey(kContentPkcs12));
    EXPECT_EQ(ExpiryClassOf(kContentXml), 0);
    EXPECT_EQ(ExpiryClassOf(kContentXbm), 1);
    EXPECT_EQ(ExpiryClassOf(kContentText), 2);
    EXPECT_EQ(ExpiryClassOf(40), 2);
}

TEST_F(UrlManagerTest, RecordsStartUndecidedAndKeepTheirCode) {
    UrlHandle url = Get("http://h.test/");
    EXPECT_EQ(url.Record()->GetContentType(), kContentUndecided);
    url.Record()->SetContentType(kContentPng);
    // The second lookup of the same address must reach the same record, since the code was set
    // through the first handle.
    EXPECT_EQ(Get("http://h.test/").Record()->GetContentType(), kContentPng);
}

}  // namespace
}  // namespace velka
