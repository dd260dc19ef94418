// Whether stored content may be shown again, and the cache-header rules.
#include "load_test_support.h"
#include "url/loading/loading_information.h"
#include "url/names/url_type.h"
#include "url/records/visit_time.h"

namespace velka::testing {
namespace {

// Each record is brought to the loaded state first; age, flags and headers are changed afterwards,
// so that the expiry rules are tested apart from the loading.
class ExpiryTest : public LoadTest {
protected:
    // The URL loaded through the scripted loader: the answer's code and
    // type, stored age seconds ago.
    UrlHandle Loaded(const std::string& text, int code, const char* mime_type, std::uint32_t age) {
        UrlHandle url = Get(text);
        WaitingWindow window;
        EXPECT_EQ(Load(url, window), 1);
        // Fetched after Load, since it is this load that gets answered by hand: response code,
        // header with the type, body, end. Drain then runs the queued messages before the status
        // is checked.
        ScriptedHandler* handler = ScriptedHandler::current;
        url.Record()->LoadState()->GetLoadingInformation()->response_code = static_cast<std::uint16_t>(code);
        handler->AnnounceHeader(mime_type);
        handler->Deliver("content");
        handler->Finish();
        Drain();
        EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
        // Set after the load has finished, so that the load cannot replace the backdated time.
        url.Record()->LoadState()->SetStoredTime(CurrentVisitTime() - age);
        return url;
    }
};

TEST_F(ExpiryTest, StoredHttpContentFollowsTheCacheRules) {
    // Five hours are 5 * 3600 = 18000 seconds, so a document aged 18000 is still fresh and one
    // aged 18001 is expired. Images expire even at age 0 under setting 1, while other content
    // under setting 3 stays fresh at 1000000 seconds.
    UsePreferences(
        "[Disk Cache]\nFigs Modification=1\nOther Modification=3\nDocs Exp Hours=5\n"
        "[Cache]\nAlways Check Redirect=1\n");
    // The server expiry times lie 100000 seconds to either side of this moment, so the seconds the
    // loop itself takes do not matter.
    const std::uint32_t now = CurrentVisitTime();
    enum Tweak { kNone, kPost, kRevalidate, kPastExpiry, kFutureExpiry, kUnique };
    struct Case {
        const char* name;
        int code;
        const char* mime_type;
        std::uint32_t age;
        Tweak tweak;
        // Passed to IsExpired as its second argument. In these rows it lifts a revalidation flag,
        // a past server expiry and the unique mark.
        bool lenient;
        int expired;
    } cases[] = {
        {"fresh document", 200, "text/html", 18000, kNone, false, 0},
        {"document past the interval", 200, "text/html", 18001, kNone, false, 1},
        {"not modified", 304, "text/html", 10, kNone, false, 0},
        {"missing page", 404, "text/html", 10, kNone, false, 1},
        {"posted page", 404, "text/html", 100000, kPost, false, 0},
        {"images are always checked", 200, "image/gif", 0, kNone, false, 1},
        {"other content is never checked", 200, "application/pdf", 1000000, kNone, false, 0},
        {"revalidation asked", 200, "text/html", 0, kRevalidate, false, 1},
        {"revalidation ignored when lenient", 200, "text/html", 0, kRevalidate, true, 0},
        {"expired by the server", 200, "text/html", 0, kPastExpiry, false, 1},
        {"server expiry ignored when lenient", 200, "text/html", 0, kPastExpiry, true, 0},
        {"future expiry within the interval", 200, "text/html", 100, kFutureExpiry, false, 0},
        {"future expiry does not make old content fresh", 200, "text/html", 18001, kFutureExpiry, false, 1},
        {"unique URL", 200, "text/html", 0, kUnique, false, 1},
        {"unique URL when lenient", 200, "text/html", 0, kUnique, true, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlHandle url = Loaded("http://h.test/" + std::to_string(++n), c.code, c.mime_type, c.age);
        UrlLoadState* state = url.Record()->LoadState();
        LoadingInformation* info = state->Info();
        // The posted page is a 404 aged 100000 seconds and still counts as fresh, while the plain
        // 404 above it is expired after 10 seconds: the method decides.
        switch (c.tweak) {
            case kPost: info->SetMethod(LoadingInformation::kPost); break;
            case kRevalidate: state->SetFlags(UrlLoadState::kRevalidate, true); break;
            case kPastExpiry: info->expiry = now - 100000; break;
            case kFutureExpiry: info->expiry = now + 100000; break;
            case kUnique: url.Record()->Name().SetMarks(UrlName::kUnique, true); break;
            case kNone: break;
        }
        EXPECT_EQ(url.Record()->IsExpired(false, c.lenient), c.expired);
    }
}

TEST_F(ExpiryTest, LocalAndGeneratedContent) {
    // Without load state there is nothing to show.
    EXPECT_EQ(Get("http://h.test/never").Record()->IsExpired(false, false), 1);
    // The cache, history, plug-ins and about pages are made anew each time.
    for (const char* page : {"velka:cache", "velka:history", "velka:plugins", "velka:about"}) {
        UrlHandle url = Get(page);
        ASSERT_EQ(url.Record()->EnsureLoadState(), 1);
        // The page is written straight into the load state, without a loader. The record therefore
        // has content and is still expected to be expired, unlike the case above, which has no
        // load state at all.
        url.Record()->LoadState()->WriteDocumentText("page");
        url.Record()->LoadState()->FinishDocumentData();
        EXPECT_EQ(url.Record()->IsExpired(false, false), 1) << page;
    }
    // A data: URL keeps what it stored.
    UrlHandle data = Get("data:,kept");
    ASSERT_EQ(data.Record()->LoadLocalContent(false), 1);
    EXPECT_EQ(data.Record()->IsExpired(false, false), 0);
}

TEST_F(ExpiryTest, MetaCacheHeadersSetTheFirstExpiryAndAskForRevalidation) {
    UrlHandle url = Loaded("http://h.test/meta", 200, "text/html", 0);
    UrlLoadState* state = url.Record()->LoadState();
    LoadingInformation* info = state->Info();
    // The header methods are called directly on the loaded record. The first expiry wins: neither
    // the later date nor max-age=60 may move it, and neither asks for revalidation.
    state->HandleExpiresHeader("Thu, 01 Jan 2037 00:00:00 GMT");
    const std::uint32_t first = info->expiry;
    EXPECT_NE(first, 0u);
    state->HandleExpiresHeader("Fri, 02 Jan 2037 00:00:00 GMT");
    state->HandleCacheControlHeader("max-age=60");
    EXPECT_EQ(info->expiry, first);
    EXPECT_FALSE(state->HasFlags(UrlLoadState::kRevalidate));
    state->HandlePragmaHeader("no-cache");
    EXPECT_TRUE(state->HasFlags(UrlLoadState::kRevalidate));

    UrlHandle other = Loaded("http://h.test/meta2", 200, "text/html", 0);
    UrlLoadState* second = other.Record()->LoadState();
    // An unreadable date asks for revalidation.
    second->HandleExpiresHeader("not a date");
    EXPECT_TRUE(second->HasFlags(UrlLoadState::kRevalidate));
    // On its own "private" leaves the name shared; the list with no-store in it makes the name
    // unique.
    second->HandleCacheControlHeader("private");
    EXPECT_FALSE(other.Record()->Name().IsUnique());
    second->HandleCacheControlHeader("no-store, no-cache, private");
    EXPECT_TRUE(second->HasFlags(UrlLoadState::kNoStore));
    EXPECT_TRUE(other.Record()->Name().IsUnique());

    UrlHandle aged = Loaded("http://h.test/meta3", 200, "text/html", 0);
    UrlLoadState* third = aged.Record()->LoadState();
    third->HandleCacheControlHeader("max-age=\"120\"");
    // The quotes around the number are accepted, and the 120 seconds count from the stored time,
    // not from the moment the header is handled.
    EXPECT_EQ(third->Info()->expiry, third->StoredTime() + 120);
    EXPECT_FALSE(third->HasFlags(UrlLoadState::kRevalidate));
    // A max-age that is no number asks for revalidation, as the unreadable date does.
    third->HandleCacheControlHeader("max-age=soon");
    EXPECT_TRUE(third->HasFlags(UrlLoadState::kRevalidate));
}

}  // namespace
}  // namespace velka::testing
