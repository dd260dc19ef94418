/*
 * Runs the menu commands against window doubles and checks what each one did to the window, the
 * dialogs or the hooks. The fixture opens two windows, replaces the application's hooks with
 * counters and answers dialogs through a callback, so a command runs to its end without a user.
 * The main test walks the real menu bar and looks up a case for each command it finds, which ties
 * the table to the menu. The others cover refusals, the go-to dialog, stopping a load and the back
 * key.
 */
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/application/menu_commands.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/host/dialog_box.h"
#include "platform/host/menu.h"
#include "platform/host/menu_bar.h"
#include "platform/host/message_box.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/windows/menu_bar_resources.h"
#include "platform/windows/top_level_window.h"
#include "windows/application_fixture.h"

namespace {

// What the hooks of the layers above were asked.
struct HookCalls {
    int clear_cache = 0;
    int clear_cookies = 0;
    int clear_histories = 0;
    int forgotten = 0;
    std::vector<std::u16string> typed;
};
// The hooks capture nothing and reach the running test's counters through this pointer, so it must
// be set before a hook can run.
HookCalls* GlobalCalls = nullptr;

class MenuCommandsTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        GlobalCalls = &calls_;
        velka::GlobalInputRouter = new velka::InputRouter();
        ASSERT_EQ(velka::GlobalInputRouter->Init(), 0);
        velka::GlobalBookmarkManager = new velka::BookmarkManager();
        // A folder that does not exist leaves the manager without bookmarks, so the case that adds
        // one can expect exactly one child.
        velka::GlobalBookmarkManager->SetFolder(u"\\no such folder\\");
        auto& hooks = velka::GlobalApplicationHooks;
        hooks.clear_cache = [] { ++GlobalCalls->clear_cache; };
        hooks.clear_cookies = [] { ++GlobalCalls->clear_cookies; };
        hooks.clear_histories = [] { ++GlobalCalls->clear_histories; };
        hooks.forget_window_history = [](WindowController*) { ++GlobalCalls->forgotten; };
        hooks.home_page_url = [] { return std::u16string(u"http://home.example/"); };
        // Two windows, so that "next window" has somewhere to go: from the second, which is
        // current, to the first.
        first_ = OpenWindow();
        second_ = OpenWindow();
        ASSERT_NE(second_, nullptr);
        frame_ = GlobalApplication.CurrentWindow()->GetTopLevelWindow();
        velka::GlobalActiveTopLevelWindow = frame_;
        // The double of the window opened last, the one the commands act on.
        core_ = host_.Last();
    }
    // The answerer goes first because it may hold a pointer to this fixture. The input router is
    // deleted only after the base has taken the windows down.
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        velka::GlobalApplicationHooks = {};
        velka::DestroyBookmarkManager();
        ApplicationTest::TearDown();
        delete velka::GlobalInputRouter;
        velka::GlobalInputRouter = nullptr;
        GlobalCalls = nullptr;
    }
    // Answers every dialog or message box the command shows with the
    // answer, remembering its title.
    void AnswerWith(int answer) {
        // Keeps one title for each dialog shown, so the size of shown_ tells whether a command
        // opened one. The callback captures this and must not outlive the fixture.
        host::SetDialogAnswerer([this, answer](host::WindowHandle dialog) {
            shown_.push_back(host::WindowSystem::Current()->GetWindowText(dialog));
            return answer;
        });
    }

    HookCalls calls_;
    WindowController* first_ = nullptr;
    WindowController* second_ = nullptr;
    velka::TopLevelWindow* frame_ = nullptr;
    CoreWindowDouble* core_ = nullptr;
    std::vector<std::u16string> shown_;
};

// Every command of the browser window's menu bar, with its effect.
TEST_F(MenuCommandsTest, EveryMenuCommandRunsItsAction) {
    // Either function may be empty. Without a check, the case asks only that the command be
    // handled.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> check;
    };
    std::map<unsigned, Case> cases;
    // This holds while no page is loading; during a load the same key stops it, as the go-to test
    // shows.
    cases[velka::kCommandLeftSoftKey] = {"left soft key opens the go-to dialog", [this] { AnswerWith(2); }, [this] { EXPECT_EQ(shown_.size(), 1u); }};
    cases[velka::kCommandGoTo] = {"go to", [this] { AnswerWith(2); }, [this] { EXPECT_EQ(shown_.size(), 1u); }};
    cases[velka::kCommandNewWindow] = {"new window", nullptr, [this] { EXPECT_EQ(host_.openers, std::vector<velka::CoreWindow*>{core_}); }};
    cases[velka::kCommandCloseWindow] = {"close window", nullptr, [this] { EXPECT_EQ(host_.closed, std::vector<velka::CoreWindow*>{core_}); }};
    cases[velka::kCommandNextWindow] = {"next window", nullptr, [this] { EXPECT_EQ(GlobalApplication.CurrentWindow()->Controller(), first_); }};
    cases[velka::kCommandWindowList] = {"window list", [this] { AnswerWith(2); }, [this] { EXPECT_EQ(shown_.size(), 1u); }};
    cases[velka::kCommandBack] = {"back", [this] { core_->current = 2; core_->highest = 2; }, [this] { EXPECT_EQ(core_->current, 1); }};
    // Sets highest alone and takes current as earlier commands left it. After Back that is 1, and
    // one step forward gives 2.
    cases[velka::kCommandForward] = {"forward", [this] { core_->highest = 2; }, [this] { EXPECT_EQ(core_->current, 2); }};
    cases[velka::kCommandReload] = {"reload", nullptr, [this] { EXPECT_EQ(core_->reloads, 1); }};
    cases[velka::kCommandGoToTop] = {"go to top: the action reaches the window's focus chain", nullptr, nullptr};
    cases[velka::kCommandHomePage] = {"home page", nullptr, [this] { EXPECT_EQ(core_->opened.back(), u"http://home.example/"); }};
    // The answerer presses the dialog's button 1 itself, so that the dialog's own code saves the
    // bookmark; a bare answer would not show that the fields were read.
    cases[velka::kCommandAddBookmark] = {"add this page", [] {
                        host::SetDialogAnswerer([](host::WindowHandle dialog) {
                            host::SendMessage(dialog, host::kWmCommand, 1, 0);
                            return 0;
                        });
                    }, [] {
                        ASSERT_EQ(velka::GlobalBookmarkManager->GetChildCount(), 1);
                        velka::BookmarkItem* added = velka::GlobalBookmarkManager->GetChild(0);
                        EXPECT_EQ(std::u16string(added->GetName().Text()), u"Example");
                        EXPECT_EQ(std::u16string(added->GetUrl().Text()), u"http://example.com/");
                    }};
    cases[velka::kCommandManageBookmarks] = {"manage bookmarks", [this] { AnswerWith(2); }, [this] { EXPECT_EQ(shown_.size(), 1u); }};
    cases[velka::kCommandToggleFullScreen] = {"full screen", nullptr, [this] { EXPECT_TRUE(frame_->IsFullScreen()); }};
    cases[velka::kCommandToggleFitToScreen] = {"fit to screen", nullptr, [this] { EXPECT_EQ(core_->layout_mode, 0); }};
    cases[velka::kCommandLoadImages] = {"load images: stand-in until the preference store is there", nullptr, nullptr};
    cases[velka::kCommandClearCache] = {"clear cache", [this] { AnswerWith(host::kIdYes); }, [this] { EXPECT_EQ(calls_.clear_cache, 1); }};
    cases[velka::kCommandDeleteCookies] = {"delete cookies", [this] { AnswerWith(host::kIdYes); }, [this] { EXPECT_EQ(calls_.clear_cookies, 1); }};
    // Two hooks have to run, one for the stored histories and one for the window's own.
    cases[velka::kCommandDeleteHistory] = {"delete history", [this] { AnswerWith(host::kIdYes); },
                    [this] { EXPECT_EQ(calls_.clear_histories, 1); EXPECT_EQ(calls_.forgotten, 1); }};
    // The fixture sets no hook for page information, so the dialog must stay away; the answerer is
    // there to record it if it does appear.
    cases[velka::kCommandPageInfo] = {"page info: no page without the documents' hook", [this] { AnswerWith(2); },
                    [this] { EXPECT_TRUE(shown_.empty()); }};
    cases[velka::kCommandAbout] = {"about", [this] { AnswerWith(host::kIdOk); }, [this] { EXPECT_EQ(shown_.size(), 1u); }};
    cases[velka::kCommandExit] = {"exit: the main window is asked to close (none here)", nullptr, nullptr};

    // Walk the menu bar: every command has its case.
    std::vector<unsigned> commands;
    // Goes down into popups and collects the ids of the items at the ends, leaving out separators.
    // It is a std::function because it calls itself.
    std::function<void(const host::Menu&)> walk = [&](const host::Menu& menu) {
        for (const host::MenuItem& item : menu.GetItems()) {
            if (item.popup) walk(*item.popup);
            else if (!item.separator) commands.push_back(item.id);
        }
    };
    host::WindowHandle bar = host::FindMenuBar(frame_->GetWindow());
    walk(*host::GetMenuBarMenu(bar));
    // Catches a case whose command has left the menu; the lookup in the loop catches a command
    // without a case.
    EXPECT_EQ(commands.size(), cases.size()) << testing::PrintToString(commands);
    for (unsigned command : commands) {
        SCOPED_TRACE(command);
        auto found = cases.find(command);
        ASSERT_NE(found, cases.end()) << "no case for the command";
        SCOPED_TRACE(found->second.name);
        // All cases share one fixture, so what the last one changed is put back: the titles are
        // cleared, and the frame is made current again because "next window" moves away from it.
        shown_.clear();
        GlobalApplication.SetCurrentWindowByHandle(frame_->GetWindow());
        velka::GlobalActiveTopLevelWindow = frame_;
        if (found->second.before) found->second.before();
        EXPECT_EQ(velka::HandleMenuCommand(frame_, static_cast<int>(command)), 1);
        if (found->second.check) found->second.check();
        // Dropped after each command, so that a case without an answerer does not use the one
        // before.
        host::SetDialogAnswerer(nullptr);
    }
}

// Closing the only window counts as handled but closes nothing, and a "no" keeps the hooks from
// running.
TEST_F(MenuCommandsTest, TheLastWindowStaysAndAnsweringNoChangesNothing) {
    host_.windows.resize(1);  // the core has one window left
    EXPECT_EQ(velka::HandleMenuCommand(frame_, velka::kCommandCloseWindow), 1);
    EXPECT_TRUE(host_.closed.empty());
    AnswerWith(host::kIdNo);
    velka::HandleMenuCommand(frame_, velka::kCommandDeleteHistory);
    velka::HandleMenuCommand(frame_, velka::kCommandClearCache);
    // The counters only go up, so a sum of 0 means that each is 0.
    EXPECT_EQ(calls_.clear_histories + calls_.clear_cache + calls_.forgotten, 0);
}

TEST_F(MenuCommandsTest, TheGoToDialogOpensTheTypedAddressThroughTheController) {
    // Types into the address field, control 1000, and presses button 1. The address has to reach
    // the window's core by way of the command.
    host::SetDialogAnswerer([](host::WindowHandle dialog) {
        host::SetDlgItemText(dialog, 1000, u"http://typed.example/");
        host::SendMessage(dialog, host::kWmCommand, 1, 0);
        return 0;
    });
    velka::HandleMenuCommand(frame_, velka::kCommandGoTo);
    ASSERT_FALSE(core_->opened.empty());
    EXPECT_EQ(core_->opened.back(), u"http://typed.example/");

    // While the page loads the left soft key stops it.
    core_->loading = 1;
    // Taken just before the command, because opening the address may already have stopped
    // something.
    int stops = core_->stops;
    velka::HandleMenuCommand(frame_, velka::kCommandLeftSoftKey);
    EXPECT_EQ(core_->stops, stops + 1);
}

}  // namespace

namespace {

TEST_F(MenuCommandsTest, BackWithoutAFocusedWidgetGoesBackOnRelease) {
    core_->current = 2;
    core_->highest = 2;
    // The key code is in the upper 16 bits and the flags are in the lower ones; 0x1000 marks the
    // release.
    constexpr host::LParam kBack = 0x1B << 16;
    // The press is not handled and leaves the history at 2. Only the release returns 1 and steps
    // back to 1, so one stroke of the key goes back once.
    EXPECT_EQ(velka::HandleBackKey(frame_->GetWindow(), 0, kBack), 0);
    EXPECT_EQ(core_->current, 2);
    EXPECT_EQ(velka::HandleBackKey(frame_->GetWindow(), 0, kBack | 0x1000), 1);
    EXPECT_EQ(core_->current, 1);
    EXPECT_EQ(velka::HandleBackKey(frame_->GetWindow(), 0, 0x0D << 16), 0);  // another key
}

}  // namespace
