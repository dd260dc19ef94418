// What the load state and the record keep of a response: type and charset,
// content coding, modification time, Refresh and Content-Location.
#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/records/content_type.h"
#include "url/loading/loading_information.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

// Adds a helper to the shared load fixture for tests that need a load state without running a
// load. The tests fill that state by hand and then read it through the state or the record.
class ResponseValuesTest : public LoadTest {
protected:
    // Makes the state on demand and returns the pointer the record holds, so it must be fetched
    // again after DeleteLoadState. The check does not stop the test: if the state cannot be made,
    // the caller goes on with whatever LoadState answers.
    UrlLoadState* StateOf(const UrlHandle& url) {
        EXPECT_EQ(url.Record()->EnsureLoadState(), 1);
        return url.Record()->LoadState();
    }
};

TEST_F(ResponseValuesTest, AContentTypeSetsTheTypeTheCodeAndTheCharsetOfText) {
    // A null charset means that none was kept, and EXPECT_STREQ tells it apart from an empty one.
    // "text/css; charset" names the parameter without a value and gives "", while the png gives
    // null although its header has a charset. In the last case the first token found is "charset",
    // which is then taken as the type.
    struct Case {
        const char* content_type;
        const char* mime_type;
        const char* charset;
        int code;
    } cases[] = {
        {"text/html; charset=utf-8", "text/html", "utf-8", kContentHtml},
        {"Text/Plain;Charset=\"koi8-r\"", "Text/Plain", "koi8-r", kContentText},
        {"text/css; charset", "text/css", "", kContentCss},
        {"image/png; charset=utf-8", "image/png", nullptr, kContentPng},
        {"application/x-unknown", "application/x-unknown", nullptr, kContentNoViewer},
        // No extension judges an octet stream: the URL's ".gif" is not asked.
        {"application/octet-stream", "application/octet-stream", nullptr, kContentNoViewer},
        {"; charset=utf-8", "charset", nullptr, kContentUndecided},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content_type);
        UrlHandle url = Get("http://h.test/picture.gif");
        // All cases use one URL, so what an earlier case left in the load state has to go before
        // the next type is set.
        url.Record()->DeleteLoadState();
        UrlLoadState* state = StateOf(url);
        EXPECT_EQ(state->SetMimeType(c.content_type), 0);
        EXPECT_STREQ(state->MimeType(), c.mime_type);
        EXPECT_STREQ(state->Charset(), c.charset);
        EXPECT_EQ(url.Record()->ContentTypeCode(), c.code);
    }
    // A text without a token changes nothing.
    UrlHandle url = Get("http://h.test/kept");
    UrlLoadState* state = StateOf(url);
    ASSERT_EQ(state->SetMimeType("text/html"), 0);
    // Empty and null text both answer 0, the same as success, so the return value does not tell
    // whether the type changed.
    EXPECT_EQ(state->SetMimeType(""), 0);
    EXPECT_EQ(state->SetMimeType(nullptr), 0);
    EXPECT_STREQ(state->MimeType(), "text/html");
}

TEST_F(ResponseValuesTest, GettersFallBackToTheResponse) {
    UrlHandle url = Get("http://h.test/doc");
    UrlLoadState* state = StateOf(url);
    // With neither a value of the state nor a response value, the texts are null and the time is
    // 0.
    EXPECT_EQ(state->GetMimeType(), nullptr);
    EXPECT_EQ(state->GetContentCoding(), nullptr);
    EXPECT_EQ(state->GetLastModified(), 0u);
    LoadingInformation* info = state->GetLoadingInformation();
    ASSERT_EQ(info->content_type.SetText("text/html; charset=x"), 0);
    ASSERT_EQ(info->content_coding.SetText("gzip"), 0);
    ASSERT_EQ(info->last_modified.SetText("Sun, 06 Nov 1994 08:49:37 GMT"), 0);
    // The fallback hands out the header text whole, with its parameters, whereas SetMimeType
    // splits them off.
    EXPECT_STREQ(state->GetMimeType(), "text/html; charset=x");
    EXPECT_STREQ(state->GetContentCoding(), "gzip");
    // The date is converted to seconds since 1 January 1970 GMT.
    EXPECT_EQ(state->GetLastModified(), 784111777u);
    // From here on the state's own type wins over the response's, which is still set.
    ASSERT_EQ(state->SetMimeTypeText("text/plain"), 0);
    EXPECT_STREQ(state->GetMimeType(), "text/plain");
    // Writing document text gives the state a store, which the next step needs. The store's coding
    // then takes precedence over the "gzip" of the loading information.
    state->WriteDocumentText("x");
    ASSERT_EQ(state->Store()->SetContentCodings("deflate"), 0);
    EXPECT_STREQ(state->GetContentCoding(), "deflate");
    // Other schemes have no modification date from a response.
    UrlHandle data = Get("data:,x");
    ASSERT_EQ(data.Record()->LoadLocalContent(false), 1);
    EXPECT_EQ(data.Record()->LoadState()->GetLastModified(), 0u);
}

TEST_F(ResponseValuesTest, RefreshIsAnsweredForTheEndOfTheRedirectChain) {
    UrlHandle from = Get("http://h.test/from");
    UrlHandle to = Get("http://h.test/to");
    EXPECT_EQ(from.Record()->GetRefreshUrl(), nullptr);
    EXPECT_EQ(from.Record()->GetRefreshDelay(), -1);
    LoadingInformation* target = StateOf(to)->GetLoadingInformation();
    target->refresh_delay = 5;
    ASSERT_EQ(target->refresh_url.SetText("http://h.test/next"), 0);
    EXPECT_EQ(to.Record()->GetRefreshDelay(), 5);
    // The two records are not linked yet, so the source still gives the neutral -1 although the
    // target has a delay.
    EXPECT_EQ(from.Record()->GetRefreshDelay(), -1);
    // Once the move is recorded, the source's answers come from the target's loading information.
    // Its own, made by this very call, holds no refresh.
    ASSERT_EQ(StateOf(from)->GetLoadingInformation()->SetMovedTo(&to), 0);
    EXPECT_EQ(from.Record()->GetRefreshDelay(), 5);
    EXPECT_STREQ(from.Record()->GetRefreshUrl(), "http://h.test/next");
}

TEST_F(ResponseValuesTest, AContentLocationOnAnotherServerIsNoBaseUnlessThePageIsTrusted) {
    struct Case {
        const char* location;
        bool trusted;
        const char* base;  // null: none
    } cases[] = {
        {"/docs/index.html", false, "http://h.test/docs/index.html"},
        {"other.html", false, "http://h.test/dir/other.html"},
        {"http://h.test:80/same", false, "http://h.test:80/same"},
        {"http://h.test:8080/port", false, nullptr},
        {"https://h.test/scheme", false, nullptr},
        {"http://evil.test/", false, nullptr},
        {"http://evil.test/", true, "http://evil.test/"},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        UrlHandle url = Get("http://h.test/dir/page.html");
        url.Record()->DeleteLoadState();
        // The flag is written for false as well as true, so that a true from an earlier case on
        // the same URL does not carry over.
        url.Record()->SetFlags(UrlRecord::kTrustedPage, c.trusted);
        LoadingInformation* info = StateOf(url)->GetLoadingInformation();
        ASSERT_EQ(info->content_location.SetText(c.location), 0);
        UrlHandle base;
        url.Record()->GetContentBaseUrl(base);
        if (!c.base) {
            EXPECT_TRUE(base.IsEmpty());
            continue;
        }
        ASSERT_FALSE(base.IsEmpty());
        EXPECT_STREQ(base.Record()->Name().GetName(kUrlNameFull), c.base);
        // The base is a record of its own, not the shared one of its URL.
        EXPECT_TRUE(base.Record()->Name().IsUnique());
    }
    // A refused location is dropped.
    UrlHandle url = Get("http://h.test/dropped");
    LoadingInformation* info = StateOf(url)->GetLoadingInformation();
    ASSERT_EQ(info->content_location.SetText("http://evil.test/"), 0);
    UrlHandle base;
    url.Record()->GetContentBaseUrl(base);
    // Asking for the base is what empties the stored text, so a refused location is gone for later
    // readers of the loading information too.
    EXPECT_TRUE(info->content_location.IsEmpty());
}

}  // namespace
}  // namespace velka::testing
