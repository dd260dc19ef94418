// Refusals of a start: blocked ports, offline mode and the confirmation of a
// user name given in the URL.
#include "load_test_support.h"
#include "platform/host/message_box.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

class LoadStartTest : public LoadTest {
protected:
    // The answerer captures locals of the test by reference, so it must be gone before anything
    // later could ask a question.
    void TearDown() override {
        host::SetMessageBoxAnswerer(nullptr);
        LoadTest::TearDown();
    }
};

// The check depends on the scheme as well as the port: 80 is allowed for http but refused for
// https. A refused inline load hears a status message with kUrlLoadAborted, and a refused page
// load hears a failure with the port error.
TEST_F(LoadStartTest, BlockedPortsAreRefusedBeforeALoaderIsMade) {
    struct Case {
        const char* url;
        bool inline_load;
        int answer;
        std::intptr_t heard;  // the second parameter of the one message heard, -1 none
        int status;
    } cases[] = {
        {"http://h.test:25/mail", false, 0, UrlLoadState::kErrorPortRefused, kUrlLoadAborted},
        {"http://h.test:25/image", true, 0, kUrlLoadAborted, kUrlLoadAborted},
        {"https://h.test:80/", false, 0, UrlLoadState::kErrorPortRefused, kUrlLoadAborted},
        {"http://h.test:8080/", false, 1, -1, kUrlLoading},
        {"http://h.test:80/", false, 1, -1, kUrlLoading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The counter is static and would otherwise carry over from the case before.
        ScriptedHandler::made = 0;
        UrlHandle url = Get(c.url);
        WaitingWindow window;
        EXPECT_EQ(Load(url, window, c.inline_load), c.answer);
        Drain();
        EXPECT_EQ(url.Record()->GetLoadStatus(), c.status);
        std::vector<Heard> heard = window.Take();
        // An allowed load made its one loader and is still running, since the scripted handler
        // sends nothing by itself. It is stopped so that it does not outlast its window.
        if (c.heard < 0) {
            EXPECT_EQ(ScriptedHandler::made, 1);
            EXPECT_TRUE(heard.empty());
            url.Record()->StopLoading(nullptr);
            continue;
        }
        EXPECT_EQ(ScriptedHandler::made, 0);
        unsigned message = c.inline_load ? MSG_URL_LOADING_STATUS : MSG_URL_LOADING_FAILED;
        EXPECT_EQ(heard, (std::vector<Heard>{Msg(message, url, c.heard)}));
    }
}

TEST_F(LoadStartTest, OfflineModeLoadsOnlyFromThisMachine) {
    UsePreferences("[User Prefs]\nOffline Mode=1\n");
    struct Case {
        const char* url;
        bool inline_load;
        bool refused;
    } cases[] = {
        {"http://www.example.test/", false, true},
        {"https://www.example.test/", true, true},
        {"http://LOCALHOST/page", false, false},
        {"http://127.0.0.1:8080/", false, false},
        {"http://127.0.0.2/", false, true},
        {"data:,here", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        ScriptedHandler::made = 0;
        UrlHandle url = Get(c.url);
        WaitingWindow window;
        // Unlike a blocked port, which answers 0, an offline refusal still answers 1. Only the
        // status and the messages tell it from a load that goes on.
        EXPECT_EQ(Load(url, window, c.inline_load), 1);
        Drain();
        std::vector<Heard> heard = window.Take();
        if (!c.refused) {
            // The exact status is left open, because the http cases are still waiting for their
            // scripted loader while the data URL needs none.
            EXPECT_NE(url.Record()->GetLoadStatus(), kUrlNotLoaded);
            url.Record()->StopLoading(nullptr);
            continue;
        }
        // A refusal leaves the status as it was.
        EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlNotLoaded);
        EXPECT_EQ(ScriptedHandler::made, 0);
        EXPECT_EQ(heard, (std::vector<Heard>{c.inline_load ? Msg(MSG_URL_LOADING_STATUS, url, kUrlNotLoaded)
                                                           : Msg(MSG_URL_LOADING_FAILED, url,
                                                                 UrlLoadState::kErrorOffline)}));
    }
    // A quiet request hears nothing of the refusal.
    UrlHandle quiet = Get("http://quiet.test/");
    WaitingWindow window;
    EXPECT_EQ(Load(quiet, window, false, true), 1);
    Drain();
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(LoadStartTest, AUserNameInTheUrlIsConfirmedOnceForItsHost) {
    std::vector<std::u16string> asked;
    int answer = host::kIdCancel;
    // Both locals are captured by reference: the test reads the questions from asked and changes
    // the later replies by setting answer.
    host::SetMessageBoxAnswerer([&](const host::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return answer;
    });
    // Refused: the load fails and nothing is sent.
    UrlHandle refused = Get("http://mallory%40bank@h.test/");
    WaitingWindow window;
    // Load answers 1 even though this request will be refused. The loader count is therefore
    // checked both before and after the queue runs.
    ASSERT_EQ(Load(refused, window), 1);
    EXPECT_EQ(ScriptedHandler::made, 0);
    Drain();
    ASSERT_EQ(asked.size(), 1u);
    // An escaped "@" stays escaped where the name is shown.
    EXPECT_NE(asked[0].find(u"\"mallory%40bank\""), std::u16string::npos);
    EXPECT_NE(asked[0].find(u"\"h.test\""), std::u16string::npos);
    EXPECT_EQ(ScriptedHandler::made, 0);
    EXPECT_EQ(refused.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(window.Take(), (std::vector<Heard>{Msg(MSG_URL_LOADING_FAILED, refused, UrlLoadState::kErrorRefused)}));

    // Accepted: the load goes on, and the host does not ask about that name
    // again; a password alone asks about the empty name.
    answer = host::kIdOk;
    UrlHandle accepted = Get("http://alice@h.test/");
    ASSERT_EQ(Load(accepted, window), 1);
    Drain();
    // One question was about mallory%40bank and one about alice. The same host asks anew for a
    // different name.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ScriptedHandler::made, 1);
    EXPECT_EQ(accepted.Record()->GetLoadStatus(), kUrlLoading);
    accepted.Record()->StopLoading(nullptr);
    UrlHandle again = Get("http://alice@h.test/other");
    ASSERT_EQ(Load(again, window), 1);
    Drain();
    // Another path on the same host with the accepted name adds no question, so the count stays at
    // 2 while a second loader is made.
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(ScriptedHandler::made, 2);
    again.Record()->StopLoading(nullptr);
    UrlHandle password = Get("http://:secret@h.test/");
    ASSERT_EQ(Load(password, window), 1);
    Drain();
    EXPECT_EQ(asked.size(), 3u);
    // The empty name appears as an empty pair of quotes. The consent given for alice does not
    // cover it.
    EXPECT_NE(asked[2].find(u"\"\""), std::u16string::npos);
    password.Record()->StopLoading(nullptr);
}

}  // namespace
}  // namespace velka::testing
