// Pages loaded into a window through the real message loop: the holder
// turns the header into a top-level document in the window history, the
// document reads the URL's data into its parser in slices and sends its
// load event when the tree is complete; stops, second navigations and
// failures half-way leave the window consistent.

#include <fstream>

#include "doctree/document/parser_driver.h"
#include "documents/document/top_level_document.h"
#include "documents/holder/window_history_entry.h"
#include "documents_fixture.h"
#include "url/viewers/viewer_list.h"
#include "load_events.h"

namespace velka::testing {
namespace {

// Lets a test drive a load by hand. Open() starts a navigation and returns the handler made for
// it; the test feeds that handler a header, data and an end or a failure, and Drain() runs the
// message loop so that the holder and the document act on them. events_ records the documents
// whose load event was sent, while Heard() gives what the application's listener was told.
class DocumentLoadingTest : public DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        window_ = NewWindow();
        ASSERT_NE(window_, nullptr);
        GlobalDocumentEventListener = &events_;
        // Throws away whatever was reported while the window was made, so that Heard() begins with
        // the test's own navigation.
        application_.listener.Take();
    }
    void TearDown() override {
        // events_ is a member and dies with the fixture, so the global must stop pointing at it.
        GlobalDocumentEventListener = nullptr;
        // SetUp does not set this one, but the test of the page's view does; clearing it here also
        // covers that test ending early.
        GlobalContentDocumentMaker = nullptr;
        DocumentsTest::TearDown();
    }

    // Opens the address; the test's loader takes the load.
    SlicedHandler* Open(const std::string& address) {
        // Cleared first, so that a handler returned below can only come from this navigation. Null
        // then means no such handler was made, which the fragment test relies on.
        SlicedHandler::current = nullptr;
        EXPECT_EQ(window_->OpenUrlText(WidenedString(address).c_str(), 1), 0);
        return SlicedHandler::current;
    }
    TopLevelDocument* Current() const { return window_->Holder()->GetCurrentTopLevelDocument(); }
    // Whether the document's tree holds an element with the id.
    static bool HasElement(TopLevelDocument* document, const char16_t* id) {
        return document && document->GetParserDriver() && document->GetParserDriver()->FindElementById(id);
    }
    // Delivers the page in slices of the given size, each handled before the
    // next one comes.
    static void DeliverInSlices(SlicedHandler* handler, const std::string& page, std::size_t slice) {
        // The last slice may be shorter, since substr stops at the end of the page. With slices of
        // 17 bytes the first one of kLoadingPage ends after the letters "titl" of the title tag,
        // so the parser must carry an unfinished tag over to the next slice.
        for (std::size_t at = 0; at < page.size(); at += slice) {
            handler->Deliver(page.substr(at, slice));
            Drain();
        }
    }
    std::vector<std::string> Heard() {
        std::vector<std::string> heard;
        // Take() empties the listener's list, so each call gives only what came since the last
        // one. Progress entries are dropped, and the exact lists the tests compare do not depend
        // on how many arrive.
        for (const std::string& event : application_.listener.Take())
            if (event.rfind("progress", 0) != 0) heard.push_back(event);
        return heard;
    }

    BrowserWindow* window_ = nullptr;
    LoadEvents events_;
};

// Several tests cut this page at fixed offsets, so a change near its start moves their cuts. The
// title's end tag is complete at byte 37, the head's at 44 and the body tag at 50. Offset 30 falls
// inside the title's end tag, 60 just before the bracket closing the h1 tag, and 70 inside the h1
// end tag.
const std::string kLoadingPage =
    "<html><head><title>First page</title></head><body><h1 id=top>Heading</h1>"
    "<p>Some text <a href=other.html>and a link</a>.<p id=part>More text in a second "
    "paragraph.</body></html>";

TEST_F(DocumentLoadingTest, AnHtmlPageArrivingInSlicesEndsAsACompleteTreeInTheHistory) {
    SlicedHandler* handler = Open("http://a.test/page.html");
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kLoadStarted);
    handler->AnnounceHeader("text/html");
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kShown);
    // All the bytes have been parsed after this call, yet the document does not count as loaded
    // until Finish() reports the end, because more data could still follow.
    DeliverInSlices(handler, kLoadingPage, 17);
    EXPECT_FALSE(document->IsLoaded(0)) << "the URL is still loading";
    EXPECT_TRUE(events_.heard.empty());
    handler->Finish();
    Drain();
    EXPECT_EQ(Current(), document);
    EXPECT_TRUE(document->GetParserDriver()->IsFinished());
    EXPECT_EQ(Narrow(document->GetTitle()), "First page");
    EXPECT_TRUE(HasElement(document, u"top"));
    EXPECT_TRUE(HasElement(document, u"part"));
    EXPECT_TRUE(document->IsLoaded(0));
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(window_->Holder()->EntryCount(), 1);
    EXPECT_EQ(window_->HistoryCurrent(), 1);
    EXPECT_EQ(Narrow(window_->GetTitle()), "First page");
    EXPECT_EQ(events_.heard, std::vector<TopLevelDocument*>{document});
    // The address is announced when the empty window starts loading and again
    // when the page is shown; until its title is parsed the page is named by
    // its URL.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"address http://a.test/page.html", "started",
                                                 "address http://a.test/page.html", "title http://a.test/page.html",
                                                 "title First page", "finished 0"}));
    EXPECT_EQ(window_->Busy(), 0);
}

TEST_F(DocumentLoadingTest, ADataUrlOpensAsACompleteTreeThroughTheMessageLoop) {
    // The URL carries the page in itself, so no handler is fed by hand and one Drain() takes the
    // load from start to load event. The p element is left open, and the end of the data has to
    // complete the tree.
    EXPECT_EQ(window_->OpenUrlText(u"data:text/html,<title>Inline</title><p id=only>Data page", 1), 0);
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetParserDriver(), nullptr);
    EXPECT_TRUE(document->GetParserDriver()->IsFinished());
    EXPECT_TRUE(HasElement(document, u"only"));
    EXPECT_TRUE(document->IsLoaded(0));
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(window_->Holder()->EntryCount(), 1);
    EXPECT_EQ(Narrow(window_->GetTitle()), "Inline");
    EXPECT_EQ(events_.heard, std::vector<TopLevelDocument*>{document});
    EXPECT_EQ(window_->Busy(), 0);
}

TEST_F(DocumentLoadingTest, AFileUrlOpensAsACompleteTreeThroughTheMessageLoop) {
    // A file at the device root's top, named with a space.
    std::ofstream(root_ + "/file page.html") << "<title>From a file</title><p id=only>File page";
    // The stream above is a temporary, closed at the end of its statement, so the file is fully
    // written before the load starts. The %20 must be decoded to a space for the name to match.
    EXPECT_EQ(window_->OpenUrlText(u"file:///file%20page.html", 1), 0);
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    ASSERT_NE(document->GetParserDriver(), nullptr);
    EXPECT_TRUE(document->GetParserDriver()->IsFinished());
    EXPECT_TRUE(HasElement(document, u"only"));
    EXPECT_TRUE(document->IsLoaded(0));
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(Narrow(window_->GetTitle()), "From a file");
    EXPECT_EQ(events_.heard, std::vector<TopLevelDocument*>{document});
    EXPECT_EQ(window_->Busy(), 0);
}

// The view of a page as the tests' maker makes it: a fixed height.
class TestView : public DocumentBase {
public:
    explicit TestView(TopLevelDocument* owner)
        : DocumentBase(owner->Holder(), owner->Url(), owner->Width(), owner->Height(), owner->FrameId()) {}
    // What matters is that the same number comes back from the document's own GetDocumentHeight(),
    // which shows that it asks its view.
    int GetDocumentHeight() override { return 777; }
    // Fits GlobalContentDocumentMaker: the view is handed back through out, and the result is 0.
    // Counting the calls shows that a page arriving in many slices still gets a single view.
    static int Make(TopLevelDocument* owner, DocumentBase*& out) {
        ++made;
        out = new TestView(owner);
        return 0;
    }
    static inline int made = 0;
};

TEST_F(DocumentLoadingTest, APageGetsItsViewOnceItsTreeKnowsItIsAPage) {
    GlobalContentDocumentMaker = &TestView::Make;
    // The counter is static and outlives a single test, so it is set back before the load.
    TestView::made = 0;
    SlicedHandler* handler = Open("http://a.test/page.html");
    handler->AnnounceHeader("text/html");
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetContentDocument(), nullptr) << "nothing parsed yet";
    // Thirty bytes end within the title's end tag, before the body tag has come.
    DeliverInSlices(handler, kLoadingPage.substr(0, 30), 30);
    EXPECT_EQ(document->GetContentDocument(), nullptr) << "the head alone does not make a page";
    DeliverInSlices(handler, kLoadingPage.substr(30), 40);
    handler->Finish();
    Drain();
    ASSERT_NE(document->GetContentDocument(), nullptr);
    EXPECT_EQ(TestView::made, 1);
    EXPECT_EQ(document->GetContentDocument()->Shown(), 1);
    EXPECT_EQ(document->GetDocumentHeight(), 777);
    SlicedHandler* second = Open("http://a.test/second.html");
    second->AnnounceHeader("text/html");
    Drain();
    ASSERT_NE(Current(), document);
    // The first document is still in the window history, so it and its view can be read after the
    // second page has taken its place.
    EXPECT_EQ(document->GetContentDocument()->Shown(), 0) << "hidden with its page";
    second->Finish();
    Drain();
}

TEST_F(DocumentLoadingTest, AMetaRefreshLoadsItsUrlWhenItsTimeHasCome) {
    SlicedHandler* handler = Open("http://a.test/page.html");
    handler->AnnounceHeader("text/html");
    // Header, data and end are handed over with no Drain() between them, so the loop finds all
    // three waiting. The 0 in the content attribute is the delay in seconds before the URL is
    // loaded.
    handler->Deliver("<meta http-equiv=refresh content=\"0; url=http://a.test/next.html\"><p>Moving on");
    handler->Finish();
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    UrlHandle refresh;
    document->GetRefreshUrl(refresh);
    EXPECT_EQ(Text(refresh), "http://a.test/next.html");
    // The refresh started by itself once the page had loaded.
    RunFor(100);
    // Open() is not called for this load, so a handler other than the first one comes from the
    // refresh itself.
    ASSERT_NE(SlicedHandler::current, handler) << "the refresh URL is loading";
    EXPECT_EQ(Text(window_->Holder()->CurrentUrl()), "http://a.test/next.html");
    SlicedHandler::current->Finish();
    Drain();
}

TEST_F(DocumentLoadingTest, AFragmentOfTheShownPageMovesInsideItWithoutALoad) {
    SlicedHandler* handler = Open("http://a.test/page.html");
    handler->AnnounceHeader("text/html");
    handler->Deliver(kLoadingPage);
    handler->Finish();
    Drain();
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    // Forgets the load event of the page itself, so that the check below sees only what the
    // fragment navigation causes.
    events_.heard.clear();
    EXPECT_EQ(Open("http://a.test/page.html#part"), nullptr) << "no loader is made";
    Drain();
    EXPECT_EQ(window_->Holder()->GetCurrentDocument(), document);
    // The fragment gets its own history entry, but both entries share one document. Going back
    // therefore changes the URL and keeps the document.
    EXPECT_EQ(window_->Holder()->EntryCount(), 2);
    EXPECT_EQ(Text(window_->Holder()->CurrentEntry()->Url()), "http://a.test/page.html#part");
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_TRUE(events_.heard.empty()) << "the page did not load again";
    // No Drain() follows, so the step back between two entries of one document must be complete
    // when the call returns.
    window_->GoBack();
    EXPECT_EQ(window_->Holder()->GetCurrentDocument(), document);
    EXPECT_EQ(Text(window_->Holder()->CurrentUrl()), "http://a.test/page.html");
}

TEST_F(DocumentLoadingTest, StoppingMidLoadEndsThePageAsStopped) {
    SlicedHandler* handler = Open("http://a.test/page.html");
    handler->AnnounceHeader("text/html");
    Drain();
    // In slices of 20 the title is closed within the second one, and the third breaks off inside
    // the h1 tag, so the stop meets a tag that is only half read.
    DeliverInSlices(handler, kLoadingPage.substr(0, 60), 20);
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    // This also empties the listener, so the list compared after the stop holds only what the stop
    // caused.
    std::vector<std::string> before = Heard();
    EXPECT_EQ(before.back(), "title First page") << "the title is given as soon as its element closes";
    window_->StopLoading();
    Drain();
    EXPECT_TRUE(document->GetParserDriver()->IsFinished());
    EXPECT_TRUE(document->IsLoaded(0));
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(window_->WindowState(), BrowserWindow::kNotLoading);
    EXPECT_EQ(window_->Busy(), 0);
    // A load that completes is reported as "finished 0", a stopped one as "finished 3", so the
    // number tells the listener how the load ended.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"finished 3"})) << "an unchanged title is not given again";
    // What the loader still hands over reaches no document.
    if (SlicedHandler::current) {
        // A loader may still have data under way when the stop comes. Neither the current document
        // nor the number of history entries may change because of it.
        SlicedHandler::current->Deliver(kLoadingPage.substr(60));
        SlicedHandler::current->Finish();
    }
    Drain();
    EXPECT_EQ(Current(), document);
    EXPECT_EQ(window_->Holder()->EntryCount(), 1);
}

TEST_F(DocumentLoadingTest, ASecondNavigationMidLoadShowsTheSecondPageAlone) {
    SlicedHandler* first = Open("http://a.test/first.html");
    first->AnnounceHeader("text/html");
    Drain();
    // The first 50 bytes end right after the body tag, so this page is under way but has no
    // content yet.
    DeliverInSlices(first, kLoadingPage.substr(0, 50), 25);
    TopLevelDocument* first_document = Current();
    ASSERT_NE(first_document, nullptr);
    SlicedHandler* second = Open("http://a.test/second.html");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    second->AnnounceHeader("text/html");
    Drain();
    TopLevelDocument* second_document = Current();
    // The second document becomes current once its header has been handled, before any of its data
    // has arrived.
    ASSERT_NE(second_document, first_document);
    EXPECT_TRUE(first_document->GetParserDriver()->IsFinished()) << "the hidden page stopped";
    DeliverInSlices(second, "<title>Second</title><p>second page", 8);
    // The first loader delivers and finishes although its page has been replaced. This must
    // neither alter the second page, whose title is checked below, nor send a load event for the
    // first: events_ must hold the second document alone.
    first->Deliver(kLoadingPage.substr(50));
    first->Finish();
    second->Finish();
    Drain();
    EXPECT_EQ(Current(), second_document);
    EXPECT_EQ(Narrow(window_->GetTitle()), "Second");
    EXPECT_EQ(window_->Holder()->EntryCount(), 2);
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(events_.heard, std::vector<TopLevelDocument*>{second_document});
    // The first document was kept in the history half parsed, and going back gives that same
    // object.
    window_->GoBack();
    EXPECT_EQ(Current(), first_document);
}

TEST_F(DocumentLoadingTest, ALoadFailingHalfWayKeepsWhatArrivedAndShowsTheError) {
    SlicedHandler* handler = Open("http://a.test/page.html");
    handler->AnnounceHeader("text/html");
    Drain();
    DeliverInSlices(handler, kLoadingPage.substr(0, 70), 35);
    TopLevelDocument* document = Current();
    ASSERT_NE(document, nullptr);
    // Two slices of 35 bytes have been parsed, the second ending inside the h1 end tag. The
    // failure must still finish the parser and set the holder and the window back, or the window
    // would stay busy with a load that is over.
    handler->Fail(32868);
    Drain();
    EXPECT_EQ(Current(), document);
    EXPECT_TRUE(document->GetParserDriver()->IsFinished());
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kIdle);
    EXPECT_EQ(window_->WindowState(), BrowserWindow::kNotLoading);
    EXPECT_EQ(window_->Busy(), 0);
}

// The viewers table decides what a response is: HTML is shown; a type it
// does not know waits while no data has come, and its data goes to the
// user interface to be saved.
TEST_F(DocumentLoadingTest, TheViewersTableDecidesWhatIsShown) {
    GlobalViewerList = new ViewerList();
    // Fills the table, which has to happen before the first header arrives, as the content type is
    // looked up in it.
    GlobalViewerList->ReadFileTypes();
    SlicedHandler* page = Open("http://a.test/page");
    ASSERT_NE(page, nullptr);
    page->AnnounceHeader("text/html");
    page->Deliver("<p id=shown>Shown");
    page->Finish();
    Drain();
    EXPECT_TRUE(HasElement(Current(), u"shown"));

    SlicedHandler* unknown = Open("http://a.test/blob");
    ASSERT_NE(unknown, nullptr);
    unknown->AnnounceHeader("application/x-unknown-kind");
    Drain();
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kWaitingToDecide) << "nothing to decide on yet";
    unknown->Deliver("bytes");
    Drain();
    EXPECT_EQ(window_->Holder()->LoadState(), DocumentHolder::kHandedToUser);
    EXPECT_TRUE(HasElement(Current(), u"shown")) << "the page stays";
    // The test made the table and frees it. The global is then set to null, because later tests in
    // the same process would otherwise find a dangling pointer.
    delete GlobalViewerList;
    GlobalViewerList = nullptr;
}

}  // namespace
}  // namespace velka::testing
