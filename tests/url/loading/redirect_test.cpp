/*
 * Runs redirects through the load state with no server behind them. A test starts a load, and
 * Respond then plays the end of the HTTP answer on that record, so it must come after Load has set
 * up the load state. The outcome is read in two places: the moved-to links between the records,
 * and the messages the window hears once the queue is drained. A followed redirect is heard first
 * as MSG_URL_MOVED and starts a load of the target, which the test has to finish or stop.
 */
#include "load_test_support.h"
#include "url/loading/loading_information.h"
#include "url/loading/redirect_window_hooks.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class RedirectTest : public LoadTest {
protected:
    void TearDown() override {
        // Assigning a fresh object drops the question hook that a test may have set, since the
        // hooks are global.
        GetRedirectWindowHooks() = RedirectWindowHooks();
        LoadTest::TearDown();
    }
    // The running load of the URL answers as the HTTP loader does when a
    // response ends: the code and Location are kept, the load finishes, and
    // a redirect is followed.
    static int Respond(const UrlHandle& url, int code, const char* location, bool same_server = false) {
        UrlLoadState* state = url.Record()->LoadState();
        LoadingInformation* info = state->GetLoadingInformation();
        info->response_code = static_cast<std::uint16_t>(code);
        EXPECT_EQ(info->location.SetText(location), 0);
        int answer = state->HandleLoadingFinished();
        // The HTTP loader keeps the same-server rule of its request for the
        // redirect it hands over.
        info->SetFlags(LoadingInformation::kSameServerRedirects, same_server);
        // When finishing answers 0, that is the result and no redirect is tried. The tests get 0
        // for followed and refused redirects alike, so they go by the messages and links instead.
        return answer ? state->HandleRedirect() : answer;
    }
    static std::vector<unsigned> Ids(const std::vector<Heard>& heard) {
        std::vector<unsigned> ids;
        for (const Heard& h : heard) ids.push_back(h.message);
        return ids;
    }
};

TEST_F(RedirectTest, TheWindowMovesOnToTheTargetAndHearsOfTheMove) {
    UrlHandle from = Get("http://h.test/old");
    WaitingWindow window;
    ASSERT_EQ(Load(from, window), 1);
    // The fragment is no part of the record's identity: "/new#part" leads to the same record as
    // "/new", and "part" is kept with the moved-to URL.
    EXPECT_EQ(Respond(from, 302, "/new#part"), 0);
    UrlHandle to = Get("http://h.test/new");
    EXPECT_EQ(from.Record()->GetMovedToRecord(false), to.Record());
    EXPECT_EQ(from.Record()->GetFinalRecord(true), to.Record());
    EXPECT_STREQ(from.Record()->LoadState()->GetMovedToUrl(false)->GetFragmentName(), "part");
    EXPECT_EQ(to.Record()->GetLoadStatus(), kUrlLoading);
    // One loader was made for the old address and one for the new. From here on, current is the
    // loader of the target.
    EXPECT_EQ(ScriptedHandler::made, 2);
    ScriptedHandler::current->AnnounceHeader("text/html");
    ScriptedHandler::current->Deliver("moved");
    ScriptedHandler::current->Finish();
    Drain();
    // The move names the old record first and the target second. All that follows comes from the
    // target, and the window hears it without having asked for that load itself.
    EXPECT_EQ(window.Take(), (std::vector<Heard>{{MSG_URL_MOVED, reinterpret_cast<std::uintptr_t>(from.Record()),
                                                  reinterpret_cast<std::intptr_t>(to.Record())},
                                                 Msg(MSG_URL_HEADER_LOADED, to, 1), Msg(MSG_URL_DATA_LOADED, to, 0),
                                                 Msg(MSG_URL_DATA_LOADED, to, 0)}));
    EXPECT_EQ(from.Record()->GetContentType(), 0);
    EXPECT_EQ(from.Record()->GetLoadStatus(true), kUrlLoaded);
}

TEST_F(RedirectTest, AChainEndsAtItsLastRecordAndALoopStartsTheFirstAgain) {
    UrlHandle a = Get("http://h.test/a");
    UrlHandle b = Get("http://h.test/b");
    UrlHandle c = Get("http://h.test/c");
    WaitingWindow window;
    ASSERT_EQ(Load(a, window), 1);
    ASSERT_EQ(Respond(a, 301, "http://h.test/b"), 0);
    ASSERT_EQ(Respond(b, 302, "http://h.test/c"), 0);
    // With true the links are followed to the end of the chain, a to b to c; with false only the
    // first step is taken.
    EXPECT_EQ(a.Record()->GetMovedToRecord(true), c.Record());
    EXPECT_EQ(a.Record()->GetMovedToRecord(false), b.Record());
    // c sends the window back to a: the loop check finds a in the chain.
    ASSERT_EQ(Respond(c, 302, "http://h.test/a"), 0);
    // c forgets where it moved, and a loads anew.
    EXPECT_EQ(c.Record()->GetMovedToRecord(false), nullptr);
    // Only the link that would close the circle is dropped. The one from a to b stays, even though
    // a is loading again.
    EXPECT_EQ(a.Record()->GetMovedToRecord(false), b.Record());
    EXPECT_EQ(a.Record()->GetLoadStatus(), kUrlLoading);
    Drain();
    std::vector<unsigned> moves = Ids(window.Take());
    // The window hears one move for each step, a to b, b to c and c back to a, the last one
    // included although its link is not kept.
    EXPECT_EQ(moves, (std::vector<unsigned>{MSG_URL_MOVED, MSG_URL_MOVED, MSG_URL_MOVED}));
    a.Record()->StopLoading(nullptr);
}

TEST_F(RedirectTest, RedirectsThatAreNotFollowedShowTheAnswer) {
    // A web page may not lead to a local file. Under the same-server rule ":80" equals the default
    // port of http and is followed, while port 8080 or a change to https counts as another server.
    // Without the rule another host is fine.
    struct Case {
        const char* from;
        const char* location;
        bool same_server;
        bool followed;
    } cases[] = {
        {"http://h.test/x", "file://localhost/etc/passwd", false, false},
        {"http://h.test/x", "http://h.test:80/y", true, true},
        {"http://h.test/x", "http://h.test:8080/y", true, false},
        {"http://h.test/x", "https://h.test/y", true, false},
        {"http://h.test/x", "http://other.test/y", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        UrlHandle from = Get(c.from);
        WaitingWindow window;
        ASSERT_EQ(Load(from, window), 1);
        EXPECT_EQ(Respond(from, 302, c.location, c.same_server), 0);
        Drain();
        std::vector<unsigned> heard = Ids(window.Take());
        if (c.followed) {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard[0], MSG_URL_MOVED);
            // The running load now belongs to the target, so stopping only the first record would
            // leave it going into the next case.
            from.Record()->GetFinalRecord(true)->StopLoading(nullptr);
        } else {
            EXPECT_EQ(heard, (std::vector<unsigned>{MSG_URL_HEADER_LOADED}));
            EXPECT_EQ(from.Record()->GetMovedToRecord(false), nullptr);
        }
        from.Record()->StopLoading(nullptr);
        // The cases share one record for the same address, so its load state is deleted to let the
        // next case start without the old answer.
        from.Record()->DeleteLoadState();
    }
}

TEST_F(RedirectTest, A307AnswerToAPostAsksBeforeTheBodyGoesAgain) {
    // Static, because the lambda below captures nothing and can still read it.
    static int answer;
    GetRedirectWindowHooks().ask_repeat_body = [](WindowPort*, const char16_t*, const char16_t*) { return answer; };
    // The three answers lead to three outcomes: 2 stays with the old record, 7 moves on without
    // the body, and 6 moves on and sends "q=1" again.
    struct Case {
        int answer;
        bool moved;
        const char* body;
    } cases[] = {{2, false, nullptr}, {7, true, nullptr}, {6, true, "q=1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        UrlHandle from = Get("http://h.test/form");
        from.Record()->SetHttpMethod(LoadingInformation::kPost);
        ASSERT_EQ(from.Record()->SetHttpData("q=1", true, false), 0);
        WaitingWindow window;
        ASSERT_EQ(Load(from, window), 1);
        EXPECT_EQ(Respond(from, 307, "/posted"), 0);
        Drain();
        std::vector<unsigned> heard = Ids(window.Take());
        UrlRecord* to = from.Record()->GetMovedToRecord(false);
        if (!c.moved) {
            EXPECT_TRUE(heard.empty());
            EXPECT_EQ(to, nullptr);
            // The window is still listed with the old record, so it has been neither moved nor let
            // go.
            EXPECT_FALSE(from.Record()->LoadState()->Dispatchers().Entries().IsEmpty());
        } else {
            ASSERT_NE(to, nullptr);
            EXPECT_TRUE(to->Name().IsUnique());
            LoadingInformation* info = to->LoadState()->Info();
            // A target without loading information and one with no body both count as "(none)".
            EXPECT_EQ(info && info->BodyData() ? std::string(info->BodyData()) : "(none)",
                      c.body ? c.body : "(none)");
            EXPECT_NE(to->Name().Marks() & UrlName::kPrivacyMarkA, 0u);
            to->StopLoading(nullptr);
        }
        from.Record()->StopLoading(nullptr);
        from.Record()->DeleteLoadState();
    }
}

}  // namespace
}  // namespace velka::testing
