/*
 * Checks the controller that links a top-level window to a core window, with recording doubles in
 * place of the core window and its host. Binding the controller to the frame makes the host double
 * create a core window. Tests then call the controller and read the double's fields, or set those
 * fields and read what the controller makes of them. A test that does not call Bind runs without a
 * core window and sees the default listeners.
 */
#include <memory>

#include "core_window_double.h"
#include "platform/windows/window_controller.h"
#include "platform/windows/window_controller_manager.h"
#include "window_fixture.h"

namespace {

using velka::WindowController;

class WindowControllerTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The host has to be in place before a test binds, since that is when the core window is
        // asked for. TearDown clears the global again, so that it does not point into a destroyed
        // fixture.
        velka::GlobalCoreWindowHost = &host_;
        ASSERT_EQ(manager_.CreateController(controller_), 0);
        frame_.reset(MakeTopLevel());
        frame_->Show({}, velka::kPlacementNormal, 0, 0, 0);
    }
    void TearDown() override {
        // The controller goes first, while the frame it may be bound to and the host that made its
        // core window both still exist.
        manager_.ReleaseController(controller_);
        frame_.reset();
        velka::GlobalCoreWindowHost = nullptr;
        WindowTest::TearDown();
    }
    // Binds the controller to the frame and returns the core window the host made last, so that a
    // test can set its state and read what arrived there.
    CoreWindowDouble& Bind() {
        EXPECT_EQ(controller_->SetUiWindow(frame_.get()), 0);
        return *host_.Last();
    }

    CoreWindowHostDouble host_;
    velka::WindowControllerManager manager_;
    WindowController* controller_ = nullptr;
    std::unique_ptr<velka::TopLevelWindow> frame_;
};

TEST_F(WindowControllerTest, BindsToACoreWindowOfTheUiWindowsInnerSize) {
    CoreWindowDouble& window = Bind();
    EXPECT_EQ(controller_->GetWindow(), &window);
    EXPECT_EQ(controller_->GetUiWindow(), frame_.get());
    int width = 0;
    int height = 0;
    frame_->GetInnerSize(width, height);
    // The core window fills the area inside the frame's borders, so the size passed on is the
    // inner one.
    EXPECT_EQ(host_.last_width, width);
    EXPECT_EQ(host_.last_height, height);

    // Closing removes the core window and puts the default listeners back.
    velka::WindowUiListener listener;
    controller_->SetUiListener(&listener);
    EXPECT_EQ(controller_->Close(), 0);
    EXPECT_TRUE(host_.windows.empty());
    EXPECT_EQ(controller_->GetWindow(), nullptr);
    EXPECT_NE(controller_->UiListener(), &listener);
}

TEST_F(WindowControllerTest, NoCoreWindowMeansNoBindingAndDefaultListeners) {
    host_.refuse = true;
    velka::WindowLoadingListener listener;
    // Set before the binding that fails, to show that a failed binding also drops listeners set
    // earlier. The default that takes its place is not null, so it can be called without a check.
    controller_->SetLoadingListener(&listener);
    EXPECT_EQ(controller_->SetUiWindow(frame_.get()), -1);
    EXPECT_EQ(controller_->GetUiWindow(), nullptr);
    EXPECT_NE(controller_->LoadingListener(), &listener);
    EXPECT_NE(controller_->LoadingListener(), nullptr);
    // Without a window every call is harmless.
    EXPECT_EQ(controller_->GoBack(), 0);
    EXPECT_EQ(controller_->IsLoading(), 0);
    velka::UniString url;
    controller_->GetCurrentUrl(0, url);
    EXPECT_TRUE(url.IsEmpty());
}

TEST_F(WindowControllerTest, OpensUrlsAndMovesInTheHistory) {
    CoreWindowDouble& window = Bind();
    // The 5 arrives at the core window as 1, so the flags are translated and not passed through.
    EXPECT_EQ(controller_->OpenUrl(u"example.com", 5), 1);
    ASSERT_EQ(window.opened.size(), 1u);
    EXPECT_EQ(window.opened[0], u"example.com");
    EXPECT_EQ(window.open_flags[0], 1);
    // A negative status from the core window comes back from OpenUrl as 0, while the accepted call
    // above gave 1.
    window.open_status = -2;
    EXPECT_EQ(controller_->OpenUrl(u"x", 0), 0);  // out of memory, reported

    // At the first entry going back does nothing.
    window.lowest = 1;
    // With entries 1 to 3 and the first one current, GoBack has nowhere to go and leaves it at 1.
    // GoForward moves to 2, which makes CanGoBack true, and the next GoBack returns to 1.
    window.current = 1;
    window.highest = 3;
    EXPECT_EQ(controller_->GoBack(), 0);
    EXPECT_EQ(window.current, 1);
    EXPECT_EQ(controller_->GoForward(), 1);
    EXPECT_EQ(controller_->GetCurrentHistoryNumber(), 2);
    EXPECT_EQ(controller_->CanGoBack(), 1);
    EXPECT_EQ(controller_->GoBack(), 1);
    velka::HistoryEntryRecord entry;
    EXPECT_EQ(controller_->GetHistoryEntry(3, entry), 1);
    EXPECT_EQ(entry.number, 3);
    // 9 is above the highest entry, 3, so no record is given.
    EXPECT_EQ(controller_->GetHistoryEntry(9, entry), 0);
    EXPECT_EQ(controller_->Stop(), 1);
    EXPECT_EQ(window.stops, 1);
}

TEST_F(WindowControllerTest, MapsModesLevelsAndEncodings) {
    CoreWindowDouble& window = Bind();
    struct ImageCase {
        int given;
        int expected;
    };
    // The core window's modes are one higher than the given ones: 0, 1, 2 become 1, 2, 3. The
    // out-of-range 7 ends at 3 as well.
    for (ImageCase c : {ImageCase{0, 1}, ImageCase{1, 2}, ImageCase{2, 3}, ImageCase{7, 3}}) {
        controller_->SetImageMode(c.given);
        EXPECT_EQ(window.image_mode, c.expected) << c.given;
    }
    struct LevelCase {
        int level;
        int expected;
    };
    // The core window's levels are sparse and are folded into 0 to 4. Levels the mapping does not
    // know, here 300 and -1, give 1 like level 2 and not 0, while 255 shares 4 with level 10.
    for (LevelCase c : {LevelCase{0, 0}, LevelCase{2, 1}, LevelCase{3, 2}, LevelCase{6, 3}, LevelCase{10, 4},
                        LevelCase{255, 4}, LevelCase{300, 1}, LevelCase{-1, 1}}) {
        window.security_level = c.level;
        EXPECT_EQ(controller_->GetSecurityLevel(), c.expected) << c.level;
    }
    // Fit to screen toggles between modes 2 and 0.
    controller_->SetLayoutMode2(1);
    EXPECT_EQ(controller_->IsLayoutMode2(), 1);
    EXPECT_EQ(window.follow_document, 0);
    controller_->SetLayoutMode2(0);
    EXPECT_EQ(controller_->IsLayoutMode2(), 0);
    // Mode 5 turns follow_document on, which SetLayoutMode2(1) had left off. The unknown mode 9
    // falls back to layout mode 0.
    controller_->SetLayoutMode(5);
    EXPECT_EQ(window.follow_document, 1);
    controller_->SetLayoutMode(9);
    EXPECT_EQ(window.layout_mode, 0);

    controller_->SetForcedEncoding(0);
    EXPECT_EQ(window.encoding, "");
    controller_->SetForcedEncoding(29);
    EXPECT_EQ(window.encoding, "shift_jis");
    // The number is an index into a table of names that ends at 44. The next index, 45, must leave
    // the name set here in place.
    controller_->SetForcedEncoding(44);
    EXPECT_EQ(window.encoding, "autodetect-zh");
    controller_->SetForcedEncoding(45);  // past the table: nothing
    EXPECT_EQ(window.encoding, "autodetect-zh");

    // The two sides number this mode differently: the caller's 1 is kept as 0 in the core window,
    // and the getter turns it back into 1.
    controller_->SetDocumentMode(1);
    EXPECT_EQ(window.document_mode, 0);
    EXPECT_EQ(controller_->GetDocumentMode(), 1);
}

TEST_F(WindowControllerTest, OffersEachStyleSheetTitleOnceAndSelectsBySet) {
    CoreWindowDouble& window = Bind();
    // The untitled sheet of kind 0 is always applied and is not offered. The two sheets titled A
    // count as one choice, so index 0 is A, 1 is B and 2 is past the end.
    window.sheets = {{0, nullptr, 1, nullptr}, {1, u"A", 1, u"a1.css"}, {2, u"A", 1, u"a2.css"},
                     {2, u"B", 0, u"b.css"}};
    velka::StyleSheetRecord record;
    ASSERT_EQ(controller_->GetStyleSheet(0, record), 1);
    EXPECT_EQ(std::u16string(record.title), u"A");
    EXPECT_EQ(std::u16string(record.owner_url), u"a2.css");  // at its last sheet
    ASSERT_EQ(controller_->GetStyleSheet(1, record), 1);
    EXPECT_EQ(std::u16string(record.title), u"B");
    EXPECT_EQ(record.alternate, 1);
    EXPECT_EQ(controller_->GetStyleSheet(2, record), 0);

    // Choosing a set that is not enabled enables it alone; choosing it again
    // disables it. Always-applied sheets stay on.
    for (auto& sheet : window.sheets) sheet.enabled = sheet.kind == 0;
    EXPECT_EQ(controller_->SelectStyleSheet(u"A"), 1);
    EXPECT_EQ(window.sheets[0].enabled, 1);
    EXPECT_EQ(window.sheets[1].enabled, 1);
    EXPECT_EQ(window.sheets[2].enabled, 1);
    EXPECT_EQ(window.sheets[3].enabled, 0);
    EXPECT_EQ(controller_->SelectStyleSheet(u"A"), 1);
    EXPECT_EQ(window.sheets[1].enabled, 0);
    EXPECT_EQ(window.sheets[0].enabled, 1);
    EXPECT_EQ(window.relayouts, 2);
}

TEST_F(WindowControllerTest, DefaultListenersAnswerScriptDialogsAtOnce) {
    // Each answer gets its own range, so one list shows order and content: 0 for the alert, 10
    // plus the confirm result, 20 plus the prompt result. A yes would show as 11 or 21, so 0, 10,
    // 20 means both questions were declined. The answers arrive inside the calls, as nothing is
    // drained.
    struct Reply : velka::ScriptDialogReply {
        void OnAlertClosed() override { calls.push_back(0); }
        void OnConfirmed(int confirmed) override { calls.push_back(10 + confirmed); }
        void OnPrompted(int accepted, const char16_t* text) override {
            calls.push_back(20 + accepted);
            EXPECT_EQ(std::u16string(text), u"");
        }
        std::vector<int> calls;
    } reply;
    velka::WindowUiListener* ui = controller_->UiListener();
    ui->Alert(controller_, u"hi", &reply);
    ui->Confirm(controller_, u"sure?", &reply);
    ui->Prompt(controller_, u"name", u"x", &reply);
    EXPECT_EQ(reply.calls, (std::vector<int>{0, 10, 20}));
}

TEST_F(WindowControllerTest, TheManagersDefaultsMakeNoWindow) {
    EXPECT_EQ(manager_.GetUiListener()->CreateUiWindow(controller_, nullptr, 0), -1);
    EXPECT_EQ(manager_.GetAuthenticationListener()->AskCredentials(nullptr, u"http://x/", {}), 0);
    struct Listener : velka::ApplicationUiListener {
        int CreateUiWindow(WindowController*, WindowController*, int) override { return 0; }
        void ReleaseUiWindow(WindowController*) override {}
    } listener;
    manager_.SetUiListener(&listener);
    EXPECT_EQ(manager_.GetUiListener(), &listener);
    // Null brings the default back instead of leaving no listener, which the -1 shows, as the
    // listener above returned 0. It also drops the pointer to that local object before it goes out
    // of scope.
    manager_.SetUiListener(nullptr);
    EXPECT_EQ(manager_.GetUiListener()->CreateUiWindow(controller_, nullptr, 0), -1);
}

}  // namespace
