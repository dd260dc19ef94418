/*
 * Drives loads with a scripted handler and checks which messages the waiting windows receive and
 * what state the record ends in. Load registers a window and starts a handler, or joins the one
 * already running. The test then plays the network by announcing a header, delivering data and
 * finishing or failing. Messages are queued, so Drain has to run before Take, which returns what a
 * window heard and empties its list. The handler pointer must be fetched after Load and not be
 * used once the load has ended, because the handler is deleted then.
 */
#include "load_test_support.h"
#include "url/cache/cache_store.h"
#include "url/loading/content_reader.h"
#include "url/loading/loading_information.h"
#include "url/names/url_type.h"

namespace velka::testing {
namespace {

using State = UrlLoadState;

class UrlLoadStateTest : public LoadTest {};

TEST_F(UrlLoadStateTest, ALoadAnnouncesItsHeaderOnceThenEveryDataAndTheEnd) {
    UrlHandle url = Get("http://h.test/page");
    WaitingWindow window;
    ASSERT_EQ(Load(url, window), 1);
    ScriptedHandler* handler = ScriptedHandler::current;
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoading);
    handler->AnnounceHeader("text/html");
    handler->Deliver("<p>one");
    Drain();
    handler->Deliver("<p>two");
    Drain();
    handler->Finish();
    Drain();
    // Two deliveries give three data messages, since the end of the load is announced as data as
    // well.
    EXPECT_EQ(window.Take(), (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 1), Msg(MSG_URL_DATA_LOADED, url, 0),
                                                 Msg(MSG_URL_DATA_LOADED, url, 0),
                                                 Msg(MSG_URL_DATA_LOADED, url, 0)}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoaded);
    EXPECT_EQ(url.Record()->ContentTypeCode(), 0);
    EXPECT_EQ(Content(url), "<p>one<p>two");
    State* state = url.Record()->LoadState();
    // The end of the load releases everything tied to it: the handler is deleted once, the
    // registrations are gone and the store is closed. The record and its content remain.
    EXPECT_EQ(state->Handler(), nullptr);
    EXPECT_EQ(ScriptedHandler::deleted, 1);
    EXPECT_TRUE(state->Dispatchers().Entries().IsEmpty());
    EXPECT_TRUE(state->Store()->IsFinished());
    // The window no longer hears about the record.
    EXPECT_EQ(window.Dispatcher()->IsSubscribed(url.Record(), MSG_RESEND_LOADING_INFO,
                                                reinterpret_cast<std::uintptr_t>(url.Record())),
              0);
}

TEST_F(UrlLoadStateTest, WithoutAHeaderTheTypeIsSniffedAndAnnouncedWhenTheLoadEnds) {
    UrlHandle url = Get("http://h.test/untyped");
    WaitingWindow window;
    ASSERT_EQ(Load(url, window), 1);
    // No header is announced, and the only Drain comes after Finish. One header message and one
    // data message therefore cover both the delivery and the end.
    ScriptedHandler::current->Deliver("plain words");
    ScriptedHandler::current->Finish();
    Drain();
    EXPECT_EQ(window.Take(),
              (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 1), Msg(MSG_URL_DATA_LOADED, url, 0)}));
    // Nobody named a type in this load, so both the code and "text/plain" can only have been
    // worked out from the delivered words.
    EXPECT_EQ(url.Record()->ContentTypeCode(), 8);
    EXPECT_STREQ(url.Record()->LoadState()->MimeType(), "text/plain");
}

TEST_F(UrlLoadStateTest, BroadcastsReachTheRegistrationsTheirFiltersAdmit) {
    UrlHandle url = Get("http://h.test/filtered");
    WaitingWindow page;
    WaitingWindow quiet_page;
    WaitingWindow image;
    WaitingWindow quiet_image;
    // The last two arguments of Load choose the filter, and the four windows cover each
    // combination. The third keeps the header message away; the fourth keeps away both the header
    // and the status.
    ASSERT_EQ(Load(url, page), 1);
    ASSERT_EQ(Load(url, quiet_page, false, true), 1);
    ASSERT_EQ(Load(url, image, true), 1);
    ASSERT_EQ(Load(url, quiet_image, true, true), 1);
    ScriptedHandler* handler = ScriptedHandler::current;
    // All four registrations share one handler, so the URL is fetched once.
    EXPECT_EQ(ScriptedHandler::made, 1);
    handler->AnnounceHeader("text/html");
    handler->Deliver("data");
    Drain();
    handler->Fail(32905);
    Drain();
    // Messages carry the record's address as their first value, which is how a receiver knows the
    // load they belong to.
    auto first = reinterpret_cast<std::uintptr_t>(url.Record());
    Heard header{MSG_URL_HEADER_LOADED, first, 1};
    Heard data{MSG_URL_DATA_LOADED, first, 1};
    Heard failed{MSG_URL_LOADING_FAILED, first, 32905};
    // The status message packs the load status and the error code into a single value.
    Heard status{MSG_URL_LOADING_STATUS, first, State::LoadingStatusValue(kUrlLoadFailed, 32905)};
    EXPECT_EQ(page.Take(), (std::vector<Heard>{header, data, failed, status}));
    EXPECT_EQ(quiet_page.Take(), (std::vector<Heard>{data, failed}));
    EXPECT_EQ(image.Take(), (std::vector<Heard>{data, failed, status}));
    EXPECT_EQ(quiet_image.Take(), (std::vector<Heard>{data, failed}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_TRUE(url.Record()->LoadState()->Dispatchers().Entries().IsEmpty());
    // The data that arrived before the failure stays readable.
    EXPECT_EQ(Content(url), "data");
}

TEST_F(UrlLoadStateTest, AWindowThatJoinsARunningLoadHearsWhatCameSoFarAtOnce) {
    UrlHandle url = Get("http://h.test/joined");
    WaitingWindow first;
    WaitingWindow second;
    ASSERT_EQ(Load(url, first), 1);
    ScriptedHandler* handler = ScriptedHandler::current;
    handler->AnnounceHeader("text/plain");
    handler->Deliver("12345");
    Drain();
    // Empties the first window's list, so that the later comparison covers just what comes after
    // the second window joined.
    first.Take();
    EXPECT_EQ(Load(url, second), 1);
    EXPECT_EQ(ScriptedHandler::made, 1);
    // These two calls reach the window inside Load, before any Drain: the progress is the five
    // bytes of "12345" already there. The header and data messages are queued and show up after
    // the next Drain.
    EXPECT_EQ(second.progress, 5);
    EXPECT_EQ(second.security, (std::vector<int>{0}));
    Drain();
    EXPECT_EQ(second.Take(),
              (std::vector<Heard>{Msg(MSG_URL_HEADER_LOADED, url, 1), Msg(MSG_URL_DATA_LOADED, url, 0)}));
    // Asking again with the same words changes nothing.
    EXPECT_EQ(Load(url, second), 1);
    Drain();
    EXPECT_TRUE(second.Take().empty());
    handler->Deliver("678");
    handler->Finish();
    Drain();
    // One message for "678" and one for the end of the load.
    std::vector<Heard> both{Msg(MSG_URL_DATA_LOADED, url, 0), Msg(MSG_URL_DATA_LOADED, url, 0)};
    EXPECT_EQ(first.Take(), both);
    EXPECT_EQ(second.Take(), both);
    EXPECT_EQ(Content(url), "12345678");
}

TEST_F(UrlLoadStateTest, AWindowThatStopsLeavesTheLoadToTheOthersAndTheLastStopsIt) {
    UrlHandle url = Get("http://h.test/stopped");
    WaitingWindow first;
    WaitingWindow second;
    ASSERT_EQ(Load(url, first), 1);
    ASSERT_EQ(Load(url, second), 1);
    ScriptedHandler* handler = ScriptedHandler::current;
    handler->AnnounceHeader("text/plain");
    Drain();
    first.Take();
    second.Take();
    // Stopping on behalf of one window takes away its registration alone. The handler is not asked
    // to stop as long as another window waits.
    url.Record()->StopLoading(first.Dispatcher());
    EXPECT_EQ(handler->stops, 0);
    handler->Deliver("more");
    Drain();
    EXPECT_EQ(first.Take(), (std::vector<Heard>{}));
    EXPECT_EQ(second.Take(), (std::vector<Heard>{Msg(MSG_URL_DATA_LOADED, url, 0)}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoading);
    // Removing the last registration ends the load just as a stop would. The handler is deleted in
    // this call, so the local pointer must not be used afterwards and the checks go through the
    // static counters.
    url.Record()->LoadState()->RemoveMessageDispatcher(second.Dispatcher());
    EXPECT_EQ(ScriptedHandler::current, nullptr);
    EXPECT_EQ(ScriptedHandler::deleted, 1);
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadAborted);
    // Aborting keeps the bytes that had arrived and closes the store, so the partial content can
    // still be read.
    EXPECT_EQ(Content(url), "more");
    EXPECT_TRUE(url.Record()->LoadState()->Store()->IsFinished());
}

TEST_F(UrlLoadStateTest, AReloadThatFailsBeforeAnyDataKeepsTheEarlierContent) {
    UrlHandle url = Get("http://h.test/reloaded");
    WaitingWindow window;
    ASSERT_EQ(Load(url, window), 1);
    ScriptedHandler::current->AnnounceHeader("text/plain");
    ScriptedHandler::current->Deliver("old");
    ScriptedHandler::current->Finish();
    Drain();
    window.Take();
    ASSERT_EQ(Load(url, window), 1);
    // The reload sets the old store aside, and the state has none until new data comes. Reading in
    // between finds no content, not the old text.
    EXPECT_EQ(url.Record()->LoadState()->Store(), nullptr);
    EXPECT_EQ(Content(url), "(no store)");
    // Failing before any delivery is the point of the test: no new store has taken the old one's
    // place, so "old" can come back while the status still reports the failure.
    ScriptedHandler::current->Fail(33366);
    Drain();
    EXPECT_EQ(window.Take(), (std::vector<Heard>{Msg(MSG_URL_LOADING_FAILED, url, 33366)}));
    EXPECT_EQ(url.Record()->GetLoadStatus(), kUrlLoadFailed);
    EXPECT_EQ(Content(url), "old");
}

TEST_F(UrlLoadStateTest, AReaderHasAtMostOneDataMessageWaiting) {
    UrlHandle url = Get("http://h.test/read");
    WaitingWindow reading;
    WaitingWindow plain;
    ASSERT_EQ(Load(url, reading), 1);
    ASSERT_EQ(Load(url, plain), 1);
    ScriptedHandler* handler = ScriptedHandler::current;
    handler->AnnounceHeader("text/plain");
    handler->Deliver("a");
    Drain();
    reading.Take();
    plain.Take();
    // The reader is tied to the dispatcher of one window, and that window's data messages are now
    // held back while one is waiting. The other window stays without a reader for comparison.
    ContentReader* reader = url.Record()->LoadState()->CreateContentReader(reading.Dispatcher(), true, false, nullptr);
    ASSERT_NE(reader, nullptr);
    handler->Deliver("b");
    handler->Deliver("c");
    Drain();
    // Two deliveries leave one message for the reading window and two for the plain one.
    EXPECT_EQ(reading.Take().size(), 1u);
    EXPECT_EQ(plain.Take().size(), 2u);
    char block[8];
    // The reader starts at the beginning, so it gets "a" from before its creation along with "b"
    // and "c". Having read, the window is due a message again, which "d" then brings.
    EXPECT_EQ(reader->Read(block, sizeof block), 3u);
    handler->Deliver("d");
    Drain();
    EXPECT_EQ(reading.Take().size(), 1u);
    // The test owns the reader and deletes it while the load state still exists.
    delete reader;
    url.Record()->StopLoading(nullptr);
}

TEST_F(UrlLoadStateTest, TheFirstDispatcherFailsAtOnceWhenNoLoaderStarts) {
    struct Case {
        const char* url;
        int start_answer;
        std::vector<int> failures;
    } cases[] = {
        {"http://h.test/refusing", 0, {32868}},
        {"http://h.test/started", 4, {}},
        {"gopher://h.test/", 1, {32832, 32868}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The answer is a static that the next handler uses, so it has to be set before Load.
        ScriptedHandler::next_start_answer = c.start_answer;
        UrlHandle url = Get(c.url);
        WaitingWindow window;
        // The answer of Load is left aside because the cases differ in it; what counts is the
        // failures the window hears. The gopher URL fails although the scripted answer is 1, with
        // 32832 ahead of 32868.
        Load(url, window);
        Drain();
        std::vector<int> failures;
        for (const Heard& heard : window.Take()) {
            EXPECT_EQ(heard.message, MSG_URL_LOADING_FAILED);
            failures.push_back(static_cast<int>(heard.second));
        }
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(url.Record()->GetLoadStatus(), c.failures.empty() ? kUrlLoading : kUrlLoadFailed);
        // Ends the load of the case that did start, so that it does not run on into the next one.
        // A null dispatcher stops the load for every window.
        url.Record()->StopLoading(nullptr);
    }
}

TEST_F(UrlLoadStateTest, NewsUrlsGetNoLoadState) {
    EXPECT_EQ(Get("news:comp.lang").Record()->EnsureLoadState(), 0);
    // An empty handle still gives a record that can be called, and that record refuses a load
    // state like the news one.
    EXPECT_EQ(UrlHandle().Record()->EnsureLoadState(), 0);
    UrlHandle url = Get("http://h.test/state");
    ASSERT_EQ(url.Record()->EnsureLoadState(), 1);
    // Having a load state decides the table a record is kept in: making one moves it to the cache
    // table, and deleting it moves it back to the URL table.
    EXPECT_EQ(url.Record()->Table(), manager_->CacheTable());
    EXPECT_EQ(url.Record()->LoadState()->SecurityLevel(), 10);
    EXPECT_EQ(url.Record()->LoadState()->RangeSupport(), State::kRangesUnknown);
    url.Record()->DeleteLoadState();
    EXPECT_EQ(url.Record()->Table(), manager_->UrlTable());
}

TEST_F(UrlLoadStateTest, ARestartDropsTheLoadingInformationOfAGetButKeepsAPostBody) {
    for (int method : {LoadingInformation::kGet, LoadingInformation::kPost}) {
        // Each method gets a URL of its own, so the second round does not meet the record of the
        // first.
        UrlHandle url = Get(method ? "http://h.test/post" : "http://h.test/get");
        WaitingWindow window;
        ASSERT_EQ(Load(url, window), 1);
        LoadingInformation* info = url.Record()->LoadState()->GetLoadingInformation();
        info->SetMethod(method);
        // The GET is given a body too, so the method is the one difference that can decide whether
        // it survives.
        ASSERT_EQ(info->SetBodyData("a=1"), 0);
        ScriptedHandler* before = ScriptedHandler::current;
        // The counter runs on across both rounds, so it is compared with its value before the
        // restart and not with a fixed number.
        int deleted = ScriptedHandler::deleted;
        // Posting ahead of the subscription works because the message waits in the queue until
        // Drain, and by then the subscription is in place.
        GlobalDispatcher->PostMessage(MSG_URL_RESTART_LOAD, reinterpret_cast<std::uintptr_t>(url.Record()), 0);
        ASSERT_EQ(GlobalDispatcher->Subscribe(url.Record(), MSG_URL_RESTART_LOAD,
                                              reinterpret_cast<std::uintptr_t>(url.Record())),
                  0);
        Drain();
        EXPECT_NE(ScriptedHandler::current, before);
        EXPECT_EQ(ScriptedHandler::deleted, deleted + 1);
        // The loading information is fetched again, as the pointer taken before the restart may
        // belong to an object that was dropped.
        LoadingInformation* after = url.Record()->LoadState()->Info();
        if (method == LoadingInformation::kPost) {
            ASSERT_NE(after, nullptr);
            EXPECT_STREQ(after->BodyData(), "a=1");
        } else {
            EXPECT_EQ(after->BodyData(), nullptr);
        }
        url.Record()->StopLoading(nullptr);
    }
}

}  // namespace
}  // namespace velka::testing

namespace velka::testing {
namespace {

// A window that goes leaves every load it waited for: the loads others
// wait for go on without it, one it alone waited for stops, and nothing
// reaches it afterwards. Stopping every load ends the rest.
TEST_F(UrlLoadStateTest, AWindowLeavesEveryLoadAtOnceAndAllLoadsStopTogether) {
    UrlHandle shared = Get("http://h.test/shared");
    UrlHandle own = Get("http://h.test/own");
    WaitingWindow leaving;
    WaitingWindow staying;
    ASSERT_EQ(Load(shared, leaving), 1);
    // Kept in a local because the load of the second URL makes another handler the current one.
    ScriptedHandler* shared_handler = ScriptedHandler::current;
    ASSERT_EQ(Load(shared, staying), 1);
    ASSERT_EQ(Load(own, leaving), 1);
    shared_handler->AnnounceHeader("text/plain");
    Drain();
    leaving.Take();
    staying.Take();
    GlobalUrlManager->RemoveMessageDispatcherFromAll(leaving.Dispatcher());
    EXPECT_EQ(own.Record()->GetLoadStatus(), kUrlLoadAborted);
    EXPECT_EQ(shared.Record()->GetLoadStatus(), kUrlLoading);
    // The shared load is still running, so its handler is valid and can deliver to the window that
    // stayed.
    shared_handler->Deliver("data");
    Drain();
    EXPECT_EQ(leaving.Take(), (std::vector<Heard>{}));
    EXPECT_EQ(staying.Take(), (std::vector<Heard>{Msg(MSG_URL_DATA_LOADED, shared, 0)}));
    GlobalUrlManager->StopAllLoading(false);
    EXPECT_EQ(shared.Record()->GetLoadStatus(), kUrlLoadAborted);
    EXPECT_EQ(ScriptedHandler::current, nullptr);
}

}  // namespace
}  // namespace velka::testing
