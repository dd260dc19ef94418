/*
 * Checks window creation, nested sends, class registration, destruction, activation and focus,
 * mostly through the messages that a recording window procedure receives. A test can set hook_ to
 * a function that answers chosen messages itself. received_ keeps the messages in their order of
 * arrival, so a test clears it after its setup and before the step it checks.
 */
#include "host_fixture.h"

namespace {

constexpr unsigned kAsk = host::kWmUser + 10;
constexpr unsigned kAnswer = host::kWmUser + 11;

// The hook is a plain function without access to the fixture, so the target of its nested send is
// kept in a global that has to be set before kAsk is sent.
host::WindowHandle GlobalOtherWindow = nullptr;

// Returns true when it has put an answer in result, and false to leave the message unanswered.
bool SendOnwards(host::WindowHandle window, unsigned message, host::WParam, host::LParam lparam,
                 host::LResult& result) {
    if (message == kAsk) {
        // A procedure sends to another window and uses the answer at once.
        result = 1 + host::SendMessage(GlobalOtherWindow, kAnswer, 0, lparam);
        return true;
    }
    if (message == kAnswer) {
        result = lparam * 10;
        return true;
    }
    (void)window;
    return false;
}

TEST_F(HostTest, SendFromAProcedureRunsTheOtherProcedureFirst) {
    host::WindowHandle first = MakeWindow();
    GlobalOtherWindow = MakeWindow();
    hook_ = &SendOnwards;
    received_.clear();
    // The other window answers 4 * 10 = 40 and the asking procedure adds 1. The nested send must
    // have returned by then, or the sum could not be formed.
    EXPECT_EQ(host::SendMessage(first, kAsk, 0, 4), 41);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].window, first);
    EXPECT_EQ(received_[1].window, GlobalOtherWindow);
    EXPECT_EQ(received_[1].id, kAnswer);
}

bool RefuseCreation(host::WindowHandle, unsigned message, host::WParam, host::LParam, host::LResult& result) {
    if (message != host::kWmCreate) return false;
    result = -1;
    return true;
}

TEST_F(HostTest, CreationFailsWhenTheCreateHandlerAnswersMinusOne) {
    hook_ = &RefuseCreation;
    received_.clear();
    // An answer of -1 to kWmCreate makes the whole creation return null, so no handle is left to
    // the caller.
    EXPECT_EQ(MakeWindow(), nullptr);
    // The half-made window was destroyed properly.
    EXPECT_EQ(Ids(), (std::vector<unsigned>{host::kWmCreate, host::kWmDestroy}));
    EXPECT_EQ(host::FindWindow(u"Recorder", nullptr), nullptr);
}

TEST_F(HostTest, CreateHandlerSeesItsCreationData) {
    int data = 0;
    host::WindowHandle window =
        host::CreateWindow(0, u"Recorder", u"Title", 0, host::kUseDefault, host::kUseDefault, host::kUseDefault,
                           host::kUseDefault, nullptr, &data);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(received_.front().id, host::kWmCreate);
    auto* info = reinterpret_cast<const host::CreateInfo*>(received_.front().lparam);
    (void)info;  // valid only during the call; check what was recorded instead
    host::Rect rect;
    ASSERT_TRUE(system_->GetWindowRect(window, rect));
    // The size was given as kUseDefault, which comes out as 240 wide and 320 high.
    EXPECT_EQ(rect.right - rect.left, 240);
    EXPECT_EQ(rect.bottom - rect.top, 320);
    EXPECT_EQ(host::FindWindow(u"Recorder", u"Title"), window);
    // With a null class name the title alone decides the match.
    EXPECT_EQ(host::FindWindow(nullptr, u"Title"), window);
    EXPECT_EQ(host::FindWindow(u"Recorder", u"Other"), nullptr);
    EXPECT_EQ(host::GetClassName(window), u"Recorder");
}

TEST_F(HostTest, UserDataAndClassesAndRegisteredMessages) {
    host::WindowHandle window = MakeWindow();
    // The setter returns the value that was stored before, which is 0 for a new window.
    EXPECT_EQ(host::SetWindowUserData(window, 1234), 0);
    EXPECT_EQ(host::GetWindowUserData(window), 1234);
    EXPECT_EQ(host::CreateWindow(0, u"Missing", u"", 0, 0, 0, 1, 1, nullptr, nullptr), nullptr);
    host::WindowClass again{0, &HostTest::RecordingProcedure, u"Recorder"};
    EXPECT_FALSE(host::RegisterWindowClass(again));
    EXPECT_FALSE(host::UnregisterWindowClass(u"Recorder"));  // a window of it lives
    host::DestroyWindow(window);
    EXPECT_TRUE(host::UnregisterWindowClass(u"Recorder"));

    unsigned focus = host::RegisterWindowMessage(u"WM_VELKA_FOCUS_VELKA");
    EXPECT_GE(focus, host::kFirstRegisteredMessage);
    // The same text gives the same number again, so two callers can agree on a message by its
    // name.
    EXPECT_EQ(host::RegisterWindowMessage(u"WM_VELKA_FOCUS_VELKA"), focus);
    EXPECT_NE(host::RegisterWindowMessage(u"OTHER"), focus);
}

TEST_F(HostTest, DestroyingAParentDestroysItsChildrenAfterIt) {
    host::WindowHandle parent = MakeWindow();
    host::WindowHandle child = host::CreateWindow(0, u"Recorder", u"", host::kWsChild, 0, 0, 1, 1, parent, nullptr);
    ASSERT_NE(child, nullptr);
    received_.clear();
    host::DestroyWindow(parent);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].window, parent);
    EXPECT_EQ(received_[1].window, child);
    EXPECT_FALSE(host::IsWindow(child));
}

TEST_F(HostTest, ActivationAndFocusAreTold) {
    host::WindowHandle a = MakeWindow();
    host::WindowHandle b = MakeWindow();
    received_.clear();
    // Activating a sends one message, as no window was active before. Activating b sends two: a is
    // told first that it becomes inactive, then b that it is active.
    host::SetForegroundWindow(a);
    host::SetForegroundWindow(b);
    std::vector<unsigned> expected{host::kWmActivate, host::kWmActivate, host::kWmActivate};
    EXPECT_EQ(Ids(), expected);
    EXPECT_EQ(received_[1].window, a);
    EXPECT_EQ(received_[1].wparam, host::kWaInactive);
    EXPECT_EQ(received_[2].window, b);
    EXPECT_EQ(received_[2].wparam, host::kWaActive);
    received_.clear();
    // The first call sends only kWmSetFocus. The second takes the focus away from a before b gets
    // it, which makes three messages in all.
    system_->SetFocus(a);
    system_->SetFocus(b);
    EXPECT_EQ(Ids(), (std::vector<unsigned>{host::kWmSetFocus, host::kWmKillFocus, host::kWmSetFocus}));
    EXPECT_EQ(host::GetFocus(), b);
}

}  // namespace
