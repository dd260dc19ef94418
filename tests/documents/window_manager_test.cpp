// The window manager: window ids, lookup by name, and the routing of
// targeted links under the same-origin rule.

#include "documents_fixture.h"
#include "test_documents.h"

namespace velka::testing {
namespace {

// Opens windows, shows pages in them and asks the window manager to find a window or route a link,
// then checks which window or frame was chosen. Pages come in through Navigate on a window's
// holder. Links go through OpenUrl, whose choice shows in a holder's pending URL or in a new
// window, which for "_blank" appears once the queued messages are handled. Expected ids rest on a
// new window taking the lowest free one, so a test must know which windows are open.
class WindowManagerTest : public DocumentsTest {
protected:
    // Walks the manager's list rather than relying on ids, which can have gaps after a window is
    // removed.
    int WindowCount() const {
        int count = 0;
        for (BrowserWindow* window = GlobalWindowManager->FirstWindow(); window; window = WindowManager::NextWindow(window))
            ++count;
        return count;
    }
    // Removes the window as its user interface does when it closes.
    static void Remove(BrowserWindow* window) {
        // Taken first, so that nothing here reads the window after Close; callers must not use the
        // pointer afterwards either.
        WindowController* controller = window->Controller();
        EXPECT_EQ(controller->Close(), 0);
        GlobalWindowControllerManager->ReleaseController(controller);
    }
    // The window's holder shows a page of the URL.
    TestDocument* Show(BrowserWindow* window, const std::string& url) { return Navigate(window->Holder(), Url(url)); }
};

// Ids start at 1. With 1, 2 and 3 open, removing 2 leaves a gap that the next window fills; the
// one after it finds no gap and gets 4.
TEST_F(WindowManagerTest, ANewWindowTakesTheLowestFreeId) {
    std::vector<BrowserWindow*> windows;
    for (int i = 0; i < 3; ++i) windows.push_back(NewWindow());
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(windows[i], nullptr);
        EXPECT_EQ(windows[i]->Id(), i + 1);
        EXPECT_EQ(GlobalWindowManager->FindWindowById(i + 1), windows[i]);
    }
    Remove(windows[1]);
    EXPECT_EQ(GlobalWindowManager->FindWindowById(2), nullptr);
    EXPECT_EQ(NewWindow()->Id(), 2);
    EXPECT_EQ(NewWindow()->Id(), 4);
    EXPECT_EQ(WindowCount(), 4);
}

TEST_F(WindowManagerTest, NamesFindWindowsAndTheFramesOfTheirDocuments) {
    BrowserWindow* named = NewWindow();
    ASSERT_EQ(named->SetName(u"main"), 0);
    BrowserWindow* framed = NewWindow();
    TestDocument* frameset = Show(framed, "http://site.test/frames");
    frameset->AddFrame(7, u"left");
    frameset->AddFrame(8, u"right");
    // frame_id is an output: the id given to AddFrame when a frame has the name, or -1 when the
    // window itself has it or none does. Case counts, so "Main" does not find "main".
    struct Case {
        const char16_t* name;
        BrowserWindow* window;
        int frame_id;
    } cases[] = {
        {u"main", named, -1},
        {u"left", framed, 7},
        {u"right", framed, 8},
        {u"Main", nullptr, -1},
        {u"nowhere", nullptr, -1},
    };
    for (const Case& c : cases) {
        int frame_id = -1;
        EXPECT_EQ(GlobalWindowManager->FindWindowByName(nullptr, c.name, frame_id, false), c.window)
            << Narrow(c.name);
        EXPECT_EQ(frame_id, c.frame_id) << Narrow(c.name);
    }
    // Without a name the asking window answers; an unknown name with create
    // makes a new window of that name.
    int frame_id = 3;
    EXPECT_EQ(GlobalWindowManager->FindWindowByName(named, nullptr, frame_id, false), named);
    // It was 3 before the call, so the lookup itself must have set -1.
    EXPECT_EQ(frame_id, -1);
    BrowserWindow* made = GlobalWindowManager->FindWindowByName(named, u"fresh", frame_id, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Narrow(made->GetName()), "fresh");
    EXPECT_EQ(WindowCount(), 3);
}

// Paths do not count, and a port left out is the type's default, so a.test and a.test:80 are one
// http origin. For files an empty host equals localhost. Each pair is also compared the other way
// round, as the order must not matter.
TEST_F(WindowManagerTest, SameOriginComparesHostPortAndType) {
    struct Case {
        const char* first;
        const char* second;
        bool same;
    } cases[] = {
        {"http://a.test/x", "http://a.test/y", true},
        {"http://a.test/x", "http://a.test:80/y", true},
        {"http://a.test:8080/x", "http://a.test/y", false},
        {"http://a.test/x", "https://a.test/y", false},
        {"http://a.test/x", "http://b.test/x", false},
        {"file:///tmp/a.html", "file://localhost/tmp/b.html", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowManager::IsSameOrigin(Url(c.first), Url(c.second)), c.same) << c.first << " " << c.second;
        EXPECT_EQ(WindowManager::IsSameOrigin(Url(c.second), Url(c.first)), c.same) << c.second << " " << c.first;
    }
}

TEST_F(WindowManagerTest, BlankInAnyCaseOpensANewWindowThroughTheGlobalDispatcher) {
    BrowserWindow* window = NewWindow();
    TestDocument* page = Show(window, "http://a.test/page");
    UrlHandle target = Url("http://b.test/new");
    for (const char16_t* name : {u"_blank", u"_BLANK", u"_Blank"}) {
        // No window is closed in this test, so ids run on: with one window open the first round
        // opens id 2, then come 3 and 4.
        int before = WindowCount();
        ASSERT_EQ(GlobalWindowManager->OpenUrl(target, window, page, -1, name, false, false, -1, 0), 0);
        EXPECT_EQ(WindowCount(), before) << "opened only when the message is handled";
        Drain();
        ASSERT_EQ(WindowCount(), before + 1) << Narrow(name);
        BrowserWindow* opened = GlobalWindowManager->FindWindowById(before + 1);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->Opener(), window);
        EXPECT_EQ(Text(opened->Holder()->CurrentUrl()), "http://b.test/new");
        EXPECT_EQ(opened->Holder()->LoadState(), DocumentHolder::kLoadStarted);
        EXPECT_EQ(window->Holder()->PendingUrl().IsEmpty(), 1);
    }
}

TEST_F(WindowManagerTest, AWindowWithALiveTargetWindowSendsEveryLinkThere) {
    BrowserWindow* window = NewWindow();
    BrowserWindow* target = NewWindow();
    TestDocument* page = Show(window, "http://a.test/page");
    // The target window comes before the name: "elsewhere" is neither looked up nor opened as a
    // new window.
    window->SetTargetWindow(target);
    UrlHandle link = Url("http://a.test/next");
    ASSERT_EQ(GlobalWindowManager->OpenUrl(link, window, page, -1, u"elsewhere", false, false, -1, 0), 0);
    EXPECT_EQ(Text(target->Holder()->PendingUrl()), "http://a.test/next");
    EXPECT_TRUE(window->Holder()->PendingUrl().IsEmpty());
    // Once the target is gone, links stay in the window.
    Remove(target);
    // Removing a window must also clear it as a target, or the next link would follow a dangling
    // pointer.
    EXPECT_EQ(window->GetTargetWindow(), nullptr);
    ASSERT_EQ(GlobalWindowManager->OpenUrl(link, window, page, -1, nullptr, false, false, -1, 0), 0);
    EXPECT_EQ(Text(window->Holder()->PendingUrl()), "http://a.test/next");
}

// The requesting page's origin decides, not the link's, which is the same in each case. Port 80 is
// http's default and matches the frame's site; port 81 does not. A refused link is not lost: a new
// window takes it, with id 3 after this round's 1 and 2.
TEST_F(WindowManagerTest, ANamedFrameOfAnotherSiteIsNotLoadedIntoButANewWindowIsOpened) {
    struct Case {
        const char* requesting;
        bool into_frame;
    } cases[] = {
        {"http://one.test/page", false},
        {"http://other.test/page", true},
        {"http://other.test:80/page", true},
        {"http://other.test:81/page", false},
    };
    for (const Case& c : cases) {
        GlobalWindowManager->CloseAll();
        BrowserWindow* window = NewWindow();
        TestDocument* page = Show(window, c.requesting);
        BrowserWindow* framed = NewWindow();
        TestDocument* frameset = Show(framed, "http://other.test/frames");
        DocumentHolder* left = frameset->AddFrame(7, u"left");
        Navigate(left, Url("http://other.test/left"));
        UrlHandle link = Url("http://other.test/next");
        ASSERT_EQ(GlobalWindowManager->OpenUrl(link, window, page, -1, u"left", false, false, -1, 0), 0);
        EXPECT_EQ(!left->PendingUrl().IsEmpty(), c.into_frame) << c.requesting;
        EXPECT_EQ(WindowCount(), c.into_frame ? 2 : 3) << c.requesting;
        if (c.into_frame) continue;
        BrowserWindow* opened = GlobalWindowManager->FindWindowById(3);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(Text(opened->Holder()->PendingUrl()), "http://other.test/next");
    }
}

// The windows it opened must not keep a pointer to a removed window, so their opener is cleared.
// The link from other to first stays, since first is still open.
TEST_F(WindowManagerTest, RemovingAWindowClearsTheOpenerOfTheWindowsItOpened) {
    BrowserWindow* opener = NewWindow();
    BrowserWindow* first = NewWindow(opener);
    BrowserWindow* second = NewWindow(opener);
    BrowserWindow* other = NewWindow(first);
    EXPECT_EQ(first->Opener(), opener);
    Remove(opener);
    EXPECT_EQ(first->Opener(), nullptr);
    EXPECT_EQ(second->Opener(), nullptr);
    EXPECT_EQ(first->OpenerFrameId(), -1);
    EXPECT_EQ(other->Opener(), first);
}

}  // namespace
}  // namespace velka::testing
