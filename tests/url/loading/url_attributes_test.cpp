/*
 * Sets attributes of URL records by hand and reads them back, without running a load. A table of
 * cases drives one loop that reads the neutral value, applies the setter, reads again and drops
 * the load state, so one record can serve many cases. Separate tests follow the ownership of
 * upload elements, the conditions for an alias and the text form of host and port. Attributes live
 * at different depths: on the load state, in its loading information, in its extras or in its
 * store, and a reader has to allow for the missing levels above.
 */
#include <functional>

#include "core/text/uni_string.h"
#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/loading/load_state_extras.h"
#include "url/loading/loading_information.h"
#include "url/upload/upload_element.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class UrlAttributesTest : public UrlManagerTest {};

// Counts the upload elements alive, so a test sees who deletes them.
struct CountedUpload : UploadElement {
    CountedUpload() { ++alive; }
    // Overrides the base destructor, so the count also drops when the element is deleted through
    // an UploadElement pointer.
    ~CountedUpload() override { --alive; }
    static inline int alive = 0;
};

// Turns null into "(null)", because a std::string must not be built from a null pointer and
// because the cases need to tell a missing text from an empty one.
std::string Narrow(const char16_t* text) {
    return text ? Utf8(text) : "(null)";
}

TEST_F(UrlAttributesTest, EveryAttributeReadsBackWhatWasSetAndIsNeutralWithoutLoadState) {
    // The accessors are std::function rather than plain pointers because some setters capture the
    // fixture to call Get.
    struct Case {
        const char* name;
        const char* url;
        // Reads the attribute as text.
        std::function<std::string(UrlRecord&)> get;
        // The neutral answer of a record without load state.
        std::string neutral;
        // Brings the attribute to its new value. Some setters on the record make the load state
        // themselves, others work on the state directly and must call EnsureLoadState first.
        std::function<void(UrlRecord&)> set;
        std::string after;
    };
    // The readers go through LoadState and Info and test both for null, so that merely looking
    // does not create a state. The loop checks this for the cases whose neutral answer is "none".
    Case cases[] = {
        {"method", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() && r.LoadState()->Info() ? std::to_string(r.LoadState()->Info()->Method()) : "none"; },
         "none", [](UrlRecord& r) { r.SetHttpMethod(LoadingInformation::kPut); }, "4"},
        {"body", "http://h.test/a",
         [](UrlRecord& r) {
             LoadingInformation* info = r.LoadState() ? r.LoadState()->Info() : nullptr;
             // The mask 0x18 picks out two flag bits, 8 and 16. Both true arguments of SetHttpData
             // have to arrive for the sum to be 24, which gives "x=1/24".
             return info ? std::string(info->BodyData()) + "/" + std::to_string(info->Flags() & 0x18) : "none";
         },
         "none", [](UrlRecord& r) { EXPECT_EQ(r.SetHttpData("x=1", true, true), 0); }, "x=1/24"},
        {"request content type", "http://h.test/a",
         [](UrlRecord& r) {
             LoadingInformation* info = r.LoadState() ? r.LoadState()->Info() : nullptr;
             return info ? std::string(info->body_content_type.Text()) : "none";
         },
         "none", [](UrlRecord& r) { EXPECT_EQ(r.SetRequestContentType("text/plain"), 0); }, "text/plain"},
        {"range start", "http://h.test/a",
         [](UrlRecord& r) {
             // The http record makes its loading information when the range is set. The file case
             // below calls the same setter and must still have no load state afterwards.
             LoadingInformation* info = r.LoadState() ? r.LoadState()->Info() : nullptr;
             return info ? std::to_string(info->range_start) : "none";
         },
         "none", [](UrlRecord& r) { r.SetRangeStart(512); }, "512"},
        {"range start of a file", "file://localhost/a",
         [](UrlRecord& r) { return r.LoadState() ? "state" : "none"; }, "none",
         [](UrlRecord& r) { r.SetRangeStart(512); }, "none"},
        {"request option", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() ? std::to_string(r.LoadState()->GetRequestOption()) : "none"; },
         "none",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             // A fresh state starts with the option on, so the setter writes false; writing true
             // could not be told from the default.
             EXPECT_EQ(r.LoadState()->GetRequestOption(), 1);
             r.LoadState()->SetRequestOption(false);
         },
         "0"},
        {"mailto", "mailto:a@h.test",
         [](UrlRecord& r) {
             // The fields sit two levels down, in extras that must also be of the mailto kind, so
             // each step can end in null.
             MailtoFields* m = r.LoadState() && r.LoadState()->Extras() ? r.LoadState()->Extras()->AsMailto() : nullptr;
             return m ? std::string(m->to.Text()) + "|" + m->sender.Text() + "|" + m->subject.Text() + "|" + m->body.Text()
                      : "none";
         },
         "none",
         [](UrlRecord& r) {
             EXPECT_EQ(r.SetMailtoTo("b@h.test"), 0);
             EXPECT_EQ(r.SetMailtoSender("me"), 0);
             EXPECT_EQ(r.SetMailtoSubject("hi"), 0);
             EXPECT_EQ(r.SetMailtoBody("text"), 0);
         },
         "b@h.test|me|hi|text"},
        {"mailto of an http URL", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() ? "state" : "none"; }, "none",
         [](UrlRecord& r) { EXPECT_EQ(r.SetMailtoTo("b@h.test"), 0); }, "none"},
        {"container", "http://h.test/a",
         [](UrlRecord& r) {
             LoadingInformation* info = r.LoadState() ? r.LoadState()->Info() : nullptr;
             // The container's name is kept in content_location, the same field a response's
             // Content-Location is read from, so the two cannot be held side by side.
             return info ? std::string(info->content_location.Text()) : "none";
         },
         "none", [](UrlRecord& r) { r.SetContainerUrlName("http://h.test/message"); }, "http://h.test/message"},
        {"content length", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() ? std::to_string(r.LoadState()->ContentLength()) : "none"; }, "none",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             r.LoadState()->SetContentLength(77);
         },
         "77"},
        {"content size and stored data", "http://h.test/a",
         [](UrlRecord& r) { return std::to_string(r.GetContentSize(true)) + "/" + std::to_string(r.HasStoredData()); },
         "0/0",
         [](UrlRecord& r) {
             // The order matters: the store hangs on the load state, and StoreData needs the
             // store. The three bytes of "abc" then give a size of 3 and a stored-data answer of
             // 1, where the bare record gave 0/0.
             ASSERT_EQ(r.EnsureLoadState(), 1);
             ASSERT_EQ(r.LoadState()->EnsureStore(), 1);
             r.LoadState()->Store()->StoreData("abc", 3);
         },
         "3/1"},
        {"cache type", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() ? std::to_string(r.LoadState()->GetCacheType()) : "0"; }, "0",
         [](UrlRecord& r) {
             // No cache type is set here. Creating the store is all that happens before the reader
             // gets 2 in place of the neutral 0.
             ASSERT_EQ(r.EnsureLoadState(), 1);
             ASSERT_EQ(r.LoadState()->EnsureStore(), 1);
         },
         "2"},
        {"stored time", "http://h.test/a", [](UrlRecord& r) { return std::to_string(r.GetStoredTime(false)); }, "0",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             r.LoadState()->SetStoredTime(1234);
         },
         "1234"},
        {"response code and flags", "http://h.test/a",
         [](UrlRecord& r) {
             // The response code is asked of the record, which answers 0 without a state. The two
             // flags belong to the state, so the reader has to supply their 0 itself.
             UrlLoadState* s = r.LoadState();
             return std::to_string(r.GetHttpResponseCode()) + "/" + std::to_string(s ? s->IsAttachment() : 0) + "/" +
                    std::to_string(s ? s->MustRevalidate() : 0);
         },
         "0/0/0",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             LoadingInformation* info = r.LoadState()->GetLoadingInformation();
             info->response_code = 404;
             // One call raises both bits through a combined mask, and each is then read through
             // its own method.
             info->SetFlags(LoadingInformation::kAttachment | LoadingInformation::kMustRevalidate, true);
         },
         "404/1/1"},
        {"security", "http://h.test/a",
         [](UrlRecord& r) { return Narrow(r.GetSecurityText()) + "/" + std::to_string(r.GetSecurityLevel()); },
         "(null)/10",
         [](UrlRecord& r) {
             // A record without a state already answers level 10 and no text, so the case moves to
             // 3 to show that the state's value is used.
             ASSERT_EQ(r.EnsureLoadState(), 1);
             EXPECT_EQ(r.LoadState()->SetSecurityText(u"TLS 1.0"), 0);
             r.LoadState()->SetSecurityLevel(3);
         },
         "TLS 1.0/3"},
        {"user agent", "http://h.test/a",
         [](UrlRecord& r) {
             // Without a state the mode is 3, and the reader itself supplies 1 for unchanged.
             // SetUserAgent(2, 5) changes both halves, giving "2/0".
             return std::to_string(r.GetUserAgentMode()) + "/" +
                    std::to_string(r.LoadState() ? r.LoadState()->IsUserAgentUnchanged() : 1);
         },
         "3/1",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             r.LoadState()->GetLoadingInformation()->SetUserAgent(2, 5);
         },
         "2/0"},
        {"referrer", "http://h.test/a",
         [](UrlRecord& r) {
             // The result comes back through a handle, which stays empty when there is no
             // referrer. The record's key is compared instead of the handle so that a failure
             // prints a URL.
             UrlHandle referrer;
             r.GetReferrer(referrer);
             return referrer.IsEmpty() ? std::string("empty") : std::string(referrer.Record()->GetKey());
         },
         "empty",
         [this](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             r.LoadState()->GetLoadingInformation()->referrer = Get("http://h.test/from");
         },
         "http://h.test/from"},
        {"octet stream retyped", "http://h.test/a",
         [](UrlRecord& r) { return r.LoadState() ? std::to_string(r.LoadState()->HasFlags(UrlLoadState::kOctetStreamRetyped)) : "none"; },
         "none",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             r.SetOctetStreamRetyped(true);
         },
         "1"},
        {"error detail", "http://h.test/a", [](UrlRecord& r) { return r.LoadState() ? Narrow(r.LoadState()->ErrorDetail()) : "none"; },
         "none", [](UrlRecord& r) { r.SetErrorDetail(u"open failed (2)"); }, "open failed (2)"},
        {"error detail of news", "news:group", [](UrlRecord& r) { return r.LoadState() ? Narrow(r.LoadState()->ErrorDetail()) : "none"; },
         "none", [](UrlRecord& r) { r.SetErrorDetail(u"no server"); }, "no server"},
        {"load-state texts", "http://h.test/a",
         [](UrlRecord& r) {
             UrlLoadState* s = r.LoadState();
             // All four texts go straight into a string, so each must have been set before this
             // branch runs; a null one would be undefined behaviour. The setter below fills them
             // all.
             return s ? std::string(s->MimeType()) + "|" + s->Charset() + "|" + s->CharsetSetting() + "|" +
                            s->CharsetHint()
                      : "none";
         },
         "none",
         [](UrlRecord& r) {
             ASSERT_EQ(r.EnsureLoadState(), 1);
             UrlLoadState* s = r.LoadState();
             EXPECT_EQ(s->SetMimeTypeText("text/html"), 0);
             EXPECT_EQ(s->SetCharset("utf-8"), 0);
             // The setting, the hint and the charset itself are separate texts, and the joined
             // result would show one overwriting another.
             EXPECT_EQ(s->SetCharsetSetting("AUTODETECT-JA"), 0);
             EXPECT_EQ(s->SetCharsetHint("shift_jis"), 0);
         },
         "text/html|utf-8|AUTODETECT-JA|shift_jis"},
        {"attached text", "http://h.test/a",
         [](UrlRecord& r) {
             UniString text;
             // Having no attached text is not an error: the call answers 0 and leaves the text
             // null.
             EXPECT_EQ(r.GetAttachedText(text), 0);
             return Narrow(text.Text());
         },
         "(null)",
         [](UrlRecord& r) {
             // The pieces are kept in the order they were added, each ended by CR LF, including
             // the last one.
             EXPECT_EQ(r.AddAttachedText(u"one", false), 0);
             EXPECT_EQ(r.AddAttachedText(u"two", true), 0);
         },
         "one\r\ntwo\r\n"},
        {"alias", "cid:part1",
         [](UrlRecord& r) {
             UrlHandle target;
             // Like the referrer, the target is returned through a handle that stays empty without
             // an alias.
             r.GetAliasTarget(target);
             return target.IsEmpty() ? std::string("empty") : std::string(target.Record()->GetKey());
         },
         "empty", [this](UrlRecord& r) { EXPECT_EQ(r.SetAlias(Get("http://h.test/part")), 0); }, "http://h.test/part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UrlHandle url = Get(c.url);
        UrlRecord& record = *url.Record();
        EXPECT_EQ(c.get(record), c.neutral);
        // Some readers also say "none" when a state exists but lacks the inner object, so the
        // missing state is checked on its own.
        if (c.neutral == "none") {
            EXPECT_EQ(record.LoadState(), nullptr);
        }
        c.set(record);
        EXPECT_EQ(c.get(record), c.after);
        record.DeleteLoadState();
    }
}

TEST_F(UrlAttributesTest, UploadElementsBelongToTheLoadOrAreDeleted) {
    UrlHandle http = Get("http://h.test/upload");
    // The element is handed over with the call. The load state holds it from here on and marks the
    // request as having a body.
    http.Record()->SetHttpUpload(new CountedUpload, true);
    EXPECT_EQ(CountedUpload::alive, 1);
    EXPECT_TRUE(http.Record()->LoadState()->Info()->HasFlags(LoadingInformation::kHasBody));
    UrlHandle mail = Get("mailto:a@h.test");
    mail.Record()->SetMailtoUpload(new CountedUpload);
    EXPECT_EQ(CountedUpload::alive, 2);
    // A URL without mailto fields does not keep the element.
    http.Record()->SetMailtoUpload(new CountedUpload);
    // The third element was counted up on creation and down again inside the call, so 2 + 1 - 1
    // leaves 2. The caller has nothing to free even when the element is refused.
    EXPECT_EQ(CountedUpload::alive, 2);
    UrlHandle news = Get("news:group");
    news.Record()->SetHttpUpload(new CountedUpload, true);
    EXPECT_EQ(CountedUpload::alive, 2);
    // Dropping the load state deletes the element it holds, for both the http body and the mailto
    // fields.
    http.Record()->DeleteLoadState();
    mail.Record()->DeleteLoadState();
    EXPECT_EQ(CountedUpload::alive, 0);
}

TEST_F(UrlAttributesTest, AnAliasNeedsARecordThatIsNotLoaded) {
    UrlHandle alias = Get("cid:loaded");
    ASSERT_EQ(alias.Record()->EnsureLoadState(), 1);
    // The status is set by hand to stand in for a finished load, which is what makes SetAlias
    // refuse with -1 and leave the flag clear.
    alias.Record()->SetLoadStatus(kUrlLoaded);
    EXPECT_EQ(alias.Record()->SetAlias(Get("http://h.test/x")), -1);
    EXPECT_EQ(alias.Record()->Flags() & UrlRecord::kAttachedUrl, 0);
    // Without the state the record no longer counts as loaded, and the same alias is accepted.
    alias.Record()->DeleteLoadState();
    ASSERT_EQ(alias.Record()->SetAlias(Get("http://h.test/x")), 0);
    EXPECT_NE(alias.Record()->Flags() & UrlRecord::kAttachedUrl, 0);
    // An empty handle takes the alias away again, and the load state made for it goes too.
    ASSERT_EQ(alias.Record()->SetAlias(UrlHandle()), 0);
    EXPECT_EQ(alias.Record()->LoadState(), nullptr);
    EXPECT_EQ(alias.Record()->Flags() & UrlRecord::kAttachedUrl, 0);
}

TEST_F(UrlAttributesTest, HostAndPortAreWrittenByTheRulesOfTheUrlType) {
    // Telnet puts a space before the port and writes 23 although it is the default, while http
    // uses a colon and leaves out a port the URL does not name. "h.test:8080" needs 12 bytes with
    // its terminator, so a size of 8 answers 0 with an empty text, not a shortened one.
    struct Case {
        const char* url;
        bool with_port;
        int size;
        int answer;
        const char* text;
    } cases[] = {
        {"telnet://h.test:23/", true, 64, 1, "h.test 23"},
        {"http://h.test:8080/", true, 64, 1, "h.test:8080"},
        {"http://h.test:8080/", false, 64, 1, "h.test"},
        {"http://h.test/", true, 64, 1, "h.test"},
        {"http://h.test:8080/", true, 8, 0, ""},
        {"file://localhost/x", true, 64, 0, "?"},
        {"data:,x", true, 64, 0, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The "?" shows whether the call wrote at all: URLs without a host must leave it standing.
        // The size passed is the one of the case, which may be smaller than the buffer.
        char buffer[64] = "?";
        EXPECT_EQ(Get(c.url).Record()->GetHostRecordAndPort(buffer, c.size, c.with_port), c.answer);
        EXPECT_STREQ(buffer, c.text);
    }
}

}  // namespace
}  // namespace velka::testing
