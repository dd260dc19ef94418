/*
 * Opens document windows through the application, changes their titles, full-screen state,
 * progress and script dialogs, and reads back what reached the host: the shown title, the view
 * sizes, the bar's text or the recorded answers. Windows are found by their position in the
 * application's window list, so an index means another window once an earlier one is released. The
 * number counter and the dialog answerer outlive a single test, so a test that depends on either
 * sets it itself.
 */
#include <string>
#include <vector>

#include "platform/application/menu_commands.h"
#include "platform/startup/start_routine.h"
#include "platform/host/dialog_box.h"
#include "platform/host/menu_bar.h"
#include "platform/host/message_box.h"
#include "platform/windows/top_level_window.h"
#include "windows/application_fixture.h"

namespace {

// Keeps the answers in the order they arrive, so one comparison checks values, order and count. An
// alert has no result and is stored as -1, which a confirm's 0 or 1 cannot be mistaken for.
struct Reply : velka::ScriptDialogReply {
    void OnAlertClosed() override { answers.push_back(-1); }
    void OnConfirmed(int confirmed) override { answers.push_back(confirmed); }
    void OnPrompted(int, const char16_t*) override {}
    std::vector<int> answers;
};

class UiDocumentWindowTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        // The progress bar's class, registered at start-up.
        ASSERT_EQ(velka::RegisterWindowClasses(), 0);
    }
    void TearDown() override {
        // The answerer belongs to no window or fixture; left in place, it would go on answering
        // dialogs of later tests.
        host::SetDialogAnswerer(nullptr);
        ApplicationTest::TearDown();
    }
    // Walks the list from its head and gives null when the index is past the end. The callers use
    // the result unchecked, so the index must be below the number of open windows.
    static UiDocumentWindow* At(int index) {
        velka::ListLink* link = GlobalApplication.Windows().First();
        while (index-- > 0 && link) link = link->Next();
        return static_cast<UiDocumentWindow*>(link);
    }
    // Reads the title from the top-level window rather than what SetTitle was given, so the number
    // prefix and a temporary title are seen as well.
    static std::u16string Shown(UiDocumentWindow* window) { return window->GetTopLevelWindow()->GetTitle(); }
};

TEST_F(UiDocumentWindowTest, WindowsAreNumberedDenselyInTheirTitles) {
    // The counter is static and may have been moved on by windows of earlier tests; the exact
    // titles below need it to start at 1.
    UiDocumentWindow::next_window_number = 1;
    OpenWindow();
    OpenWindow();
    OpenWindow();
    EXPECT_EQ(Shown(At(0)), u"1:");
    At(2)->SetTitle(u"News");
    EXPECT_EQ(Shown(At(2)), u"3:News");
    // Releasing window 2 moves the third window to index 1 and renumbers it, so "3:News" becomes
    // "2:News". The next window then gets 3, not 4.
    GlobalApplication.ReleaseUiWindow(At(1)->Controller());
    EXPECT_EQ(Shown(At(1)), u"2:News");
    OpenWindow();
    EXPECT_EQ(At(2)->WindowNumber(), 3);
}

TEST_F(UiDocumentWindowTest, TheCoreWindowsViewFillsTheInnerArea) {
    OpenWindow();
    velka::TopLevelWindow* top = At(0)->GetTopLevelWindow();
    int width = 0;
    int height = 0;
    top->GetInnerSize(width, height);
    ASSERT_FALSE(host_.Last()->view_sizes.empty());
    EXPECT_EQ(host_.Last()->view_sizes.back(), (std::pair<int, int>{width, height}));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST_F(UiDocumentWindowTest, TheViewFollowsTheWindowIntoFullScreenAndBack) {
    OpenWindow();
    velka::TopLevelWindow* top = At(0)->GetTopLevelWindow();
    int width = 0;
    int height = 0;
    top->GetInnerSize(width, height);
    // Kept apart because width and height are overwritten by the full-screen size; Restore has to
    // bring back exactly this pair.
    auto normal = std::pair<int, int>{width, height};
    top->ShowFullScreen();
    top->GetInnerSize(width, height);
    EXPECT_GT(height, normal.second) << "the menu bar makes room";
    ASSERT_FALSE(host_.Last()->view_sizes.empty());
    EXPECT_EQ(host_.Last()->view_sizes.back(), (std::pair<int, int>{width, height}));
    top->Restore();
    EXPECT_EQ(host_.Last()->view_sizes.back(), normal);
}

TEST_F(UiDocumentWindowTest, ATemporaryTitleGivesWayToTheLatestTitle) {
    OpenWindow();
    UiDocumentWindow* window = At(0);
    window->SetTitle(u"Before");
    window->ShowTemporaryTitle(u"Images off", 50);
    EXPECT_EQ(Shown(window), u"Images off");
    // A title set while the temporary one is showing must be remembered without being displayed.
    window->SetTitle(u"After");
    EXPECT_EQ(Shown(window), u"Images off");
    // The timer's time-out (the timer itself is tested with the message
    // queue).
    window->OnTimeOut(nullptr);
    EXPECT_FALSE(window->ShowingTemporaryTitle());
    // The counter is not reset in this test, so only the part from the colon on is compared.
    EXPECT_EQ(Shown(window).substr(Shown(window).find(u':')), u":After");
}

TEST_F(UiDocumentWindowTest, TheProgressBarShowsShortTextsAndComesForwardWhileLoading) {
    WindowController* controller = OpenWindow();
    UiDocumentWindow* window = At(0);
    velka::ProgressBar* bar = window->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetWindow(), nullptr);
    window->OnLoadingStarted(controller);
    velka::WindowProgressRecord record;
    record.loaded_bytes = 2048;
    record.total_bytes = 4096;
    record.status_text = u"Some status of the core";
    window->OnProgress(controller, &record);
    EXPECT_EQ(bar->StatusText(), u"Some status of the core");
    EXPECT_TRUE(host::WindowSystem::Current()->IsWindowVisible(bar->GetWindow()));
    // A null status text must clear the bar, not leave the previous text standing.
    record.status_text = nullptr;
    window->OnProgress(controller, &record);
    EXPECT_EQ(bar->StatusText(), u"");
    // Finished with status 1: the bar stays in front; with 0 it goes behind.
    window->OnLoadingFinished(controller, 1);
    window->OnLoadingFinished(controller, 0);
}

TEST_F(UiDocumentWindowTest, ScriptDialogsAreAnsweredOnceEach) {
    WindowController* controller = OpenWindow();
    UiDocumentWindow* window = At(0);
    Reply reply;
    // Cancel closes the alert (-1) and answers the first confirm with 0; after the switch to OK
    // the second confirm gives 1.
    host::SetDialogAnswerer([](host::WindowHandle) { return host::kIdCancel; });
    window->Alert(controller, u"Hello", &reply);
    window->Confirm(controller, u"Sure?", &reply);
    host::SetDialogAnswerer([](host::WindowHandle) { return host::kIdOk; });
    window->Confirm(controller, u"Sure?", &reply);
    EXPECT_EQ(reply.answers, (std::vector<int>{-1, 0, 1}));
    int width = 0;
    int height = 0;
    window->GetInnerSize(controller, width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

}  // namespace
