#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/host/keyboard.h"
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/key_codes.h"
#include "platform/input/user_action.h"
#include "platform_fixture.h"

namespace {

using velka::FocusTarget;
using velka::UserAction;

std::string GlobalLogText;

// A focus target with a context name that logs what reaches it: "name:N"
// for an action it is offered, "name+" and "name-" for focus gained and
// lost. It handles the actions listed in handles and answers state queries
// about them, reporting those listed in selected as selected.
class Recorder : public FocusTarget {
public:
    Recorder(const char* name, const char16_t* context, FocusTarget* parent) : name_(name), context_(context) {
        SetParentContext(parent);
    }

    int OnUserAction(UserAction* action) override {
        int number = action->Number();
        if (number == velka::kActionStateQuery) {
            int queried = action->Carried()->Number();
            if (!handles.count(queried)) return 0;
            action->Carried()->SetSelected(selected.count(queried) != 0);
            return 1;
        }
        if (number == velka::kActionCloseCycler || number == velka::kActionPreCheck || number == velka::kActionFocusChanged || number == velka::kActionKeyUp ||
            number == velka::kActionKeyDown || number == velka::kActionKeyPress)
            return 0;
        GlobalLogText += name_ + ":" + std::to_string(number) + " ";
        return handles.count(number) ? 1 : 0;
    }
    int AcceptsFocus(int) override { return accepts; }
    int ChainsFocusToParent() override { return chains; }
    int BlocksInput() override { return blocks; }
    const char16_t* GetContextName() const override { return context_; }
    void OnFocus(bool gained, int) override { GlobalLogText += name_ + (gained ? "+ " : "- "); }

    std::set<int> handles;
    std::set<int> selected;
    int accepts = 1;
    int chains = 1;
    int blocks = 0;

private:
    std::string name_;
    const char16_t* context_;
};

class InputRouterTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        std::string data = root_ + "/Storage Card/Application Data/Velka";
        std::filesystem::create_directories(data);
        std::ofstream(data + "/velka.ini")
            << "Velka Preferences version 2.0\n\n\n[User Prefs]\n"
               "Keyboard Configuration=\\Storage Card\\Application Data\\Velka\\keys.ini\n";
        std::ofstream(data + "/keys.ini") << "Velka Preferences version 2.0\n\n\n"
                                             "[Form]\n"
                                             "Ctrl X, Ctrl C = Reload\n"
                                             "F2 = Enter fullscreen > Leave fullscreen\n"
                                             "F3 = Go to start | Page up\n"
                                             "F4 = Stop & Back\n"
                                             "[Widget]\n"
                                             "Ctrl X, Ctrl V = Stop\n";
        CreateMainWindow();
        router_ = velka::GlobalInputRouter;
        ASSERT_NE(router_, nullptr);
        GlobalLogText.clear();
    }

    void Focus(FocusTarget* target) {
        router_->SetKeyboardFocus(target, 0);
        GlobalLogText.clear();
    }

    // A press of an internal key or a character, as the main loop gives it.
    int Press(unsigned key, int modifiers = 0) { return router_->OnKeyPress(key, modifiers, 1); }

    velka::InputRouter* router_ = nullptr;
    Recorder app_{"app", u"WinCE Application", nullptr};
    Recorder view_{"view", u"Browser Widget", &app_};
    Recorder form_{"form", u"Form", &view_};
    Recorder widget_{"widget", u"Widget", &form_};
};

TEST_F(InputRouterTest, FocusChangesTellTheOldAndNewChainsAndAreRemembered) {
    router_->SetKeyboardFocus(&widget_, 0);
    EXPECT_EQ(GlobalLogText, "widget+ ");
    EXPECT_TRUE(form_.IsFocused(true));
    EXPECT_FALSE(form_.IsFocused(false));
    EXPECT_EQ(app_.GetRememberedChild(), &widget_);

    GlobalLogText.clear();
    Recorder other("other", nullptr, &view_);
    router_->SetKeyboardFocus(&other, 0);
    EXPECT_EQ(GlobalLogText, "widget- other+ ");
    EXPECT_EQ(form_.GetRememberedChild(), &widget_);  // the form still knows its last focus
    EXPECT_EQ(view_.GetRememberedChild(), &other);

    // Restoring the form's focus focuses the widget it remembers.
    form_.RestoreFocus(0);
    EXPECT_EQ(router_->GetFocusedTarget(), &widget_);

    // A target below a refusing ancestor is not focused; the ancestors that
    // remember the focused target keep remembering it.
    form_.accepts = 0;
    Recorder refused("refused", nullptr, &form_);
    router_->SetKeyboardFocus(&refused, 0);
    EXPECT_EQ(router_->GetFocusedTarget(), &widget_);
    EXPECT_EQ(view_.GetRememberedChild(), &widget_);
}

TEST_F(InputRouterTest, DeletingTheFocusedTargetMovesTheFocusToTheNearestAcceptingAncestor) {
    auto* field = new Recorder("field", nullptr, &widget_);
    router_->SetKeyboardFocus(field, 0);
    widget_.accepts = 0;
    GlobalLogText.clear();
    delete field;
    EXPECT_EQ(router_->GetFocusedTarget(), &form_);
    EXPECT_EQ(GlobalLogText, "form+ ");
    EXPECT_EQ(app_.GetRememberedChild(), &form_);
    EXPECT_EQ(widget_.GetRememberedChild(), nullptr);  // no ancestor keeps the deleted target

    // A focused target that leaves its parent gives the focus to it; a root
    // that gives the focus up leaves nothing focused.
    form_.SetParentContext(nullptr);
    EXPECT_EQ(router_->GetFocusedTarget(), &view_);
    app_.ReleaseFocus(0);
    EXPECT_EQ(router_->GetFocusedTarget(), nullptr);
}

TEST_F(InputRouterTest, ActionsGoUpTheChainUntilOneHandlesThem) {
    Focus(&widget_);
    view_.handles = {velka::kActionReload};
    EXPECT_EQ(router_->InvokeAction(velka::kActionReload, 0, nullptr, nullptr, nullptr, 0, velka::kInputProgram), 1);
    EXPECT_EQ(GlobalLogText, "widget:85 form:85 view:85 ");

    // Keyboard actions stop at a target that blocks input; the program's do not.
    GlobalLogText.clear();
    form_.blocks = 1;
    EXPECT_EQ(router_->InvokeAction(velka::kActionReload, 0, nullptr, nullptr, nullptr, 0, velka::kInputKeyboard), 0);
    EXPECT_EQ(GlobalLogText, "widget:85 ");
    EXPECT_EQ(router_->InvokeAction(velka::kActionReload, 0, nullptr, nullptr, &form_, 0, velka::kInputProgram), 0);
}

TEST_F(InputRouterTest, ATwoStrokeShortcutWaitsForItsSecondStroke) {
    Focus(&widget_);
    app_.handles = {velka::kActionReload, velka::kActionStop};
    EXPECT_EQ(Press(u'x', velka::kStrokeCtrl), 1);  // consumed, waiting
    EXPECT_EQ(router_->PendingStrokes(), 1);
    EXPECT_EQ(Press(u'C', velka::kStrokeCtrl), 0);  // the form's binding, letters in any case
    EXPECT_EQ(GlobalLogText, "widget:85 form:85 ");      // offered from the focus up to the form only
    form_.handles = {velka::kActionReload};
    Press(u'x', velka::kStrokeCtrl);
    EXPECT_EQ(Press(u'c', velka::kStrokeCtrl), 1);
    EXPECT_EQ(router_->PendingStrokes(), 0);

    // The widget's own section is asked first.
    view_.handles = {velka::kActionStop};
    form_.handles = {velka::kActionStop};
    GlobalLogText.clear();
    EXPECT_EQ(Press(u'X', velka::kStrokeCtrl), 1);
    EXPECT_EQ(Press(u'v', velka::kStrokeCtrl), 0);  // bound in the widget's section, unhandled there
    EXPECT_EQ(GlobalLogText, "widget:86 ");

    // Another second stroke ends the sequence unconsumed; Escape ends it
    // consumed.
    EXPECT_EQ(Press(u'x', velka::kStrokeCtrl), 1);
    EXPECT_EQ(Press(u'q', velka::kStrokeCtrl), 0);
    EXPECT_EQ(router_->PendingStrokes(), 0);
    EXPECT_EQ(Press(u'x', velka::kStrokeCtrl), 1);
    EXPECT_EQ(Press(velka::kKeyEscape), 1);
    EXPECT_EQ(router_->PendingStrokes(), 0);
    // Modifier keys never enter a sequence.
    EXPECT_EQ(Press(velka::kKeyCtrl, velka::kStrokeCtrl), 0);
}

TEST_F(InputRouterTest, TogglePartnersRunTheOneAfterTheSelectedOne) {
    Focus(&widget_);
    form_.handles = {velka::kActionEnterFullscreen, velka::kActionLeaveFullscreen};
    form_.selected = {velka::kActionEnterFullscreen};
    EXPECT_EQ(Press(0xE002), 1);
    EXPECT_EQ(GlobalLogText, "widget:99 form:99 ");

    GlobalLogText.clear();
    form_.selected.clear();
    EXPECT_EQ(Press(0xE002), 1);
    EXPECT_EQ(GlobalLogText, "widget:98 form:98 ");  // handled: its partner is not tried

    GlobalLogText.clear();
    form_.handles.clear();
    EXPECT_EQ(Press(0xE002), 0);
    EXPECT_EQ(GlobalLogText, "widget:98 form:98 widget:99 form:99 ");
}

TEST_F(InputRouterTest, AlternativesRunOnlyWhenUnhandledAndAdditionsAlways) {
    Focus(&form_);
    form_.handles = {velka::kActionGoToStart};
    EXPECT_EQ(Press(0xE003), 1);
    EXPECT_EQ(GlobalLogText, "form:46 ");
    GlobalLogText.clear();
    form_.handles = {velka::kActionPageUp};
    EXPECT_EQ(Press(0xE003), 1);
    EXPECT_EQ(GlobalLogText, "form:46 form:50 ");

    GlobalLogText.clear();
    form_.handles = {velka::kActionStop};
    EXPECT_EQ(Press(0xE004), 1);
    EXPECT_EQ(GlobalLogText, "form:86 form:19 ");
}

TEST_F(InputRouterTest, KeyUpsWithoutKeyDownsAndHardwareButtons) {
    router_->SetKeyboardFocus(&widget_, 0);
    class KeyTaker : public FocusTarget {
        int OnUserAction(UserAction* action) override {
            return action->Number() == velka::kActionKeyDown || action->Number() == velka::kActionKeyUp;
        }
    } taker;
    taker.SetParentContext(&widget_);
    router_->SetKeyboardFocus(&taker, 0);
    EXPECT_EQ(router_->OnKeyUp(u'a', 0, 0), 0);  // never went down
    EXPECT_EQ(router_->OnKeyDown(u'a', 0, 0), 1);
    EXPECT_EQ(router_->OnKeyUp(u'a', 0, 0), 1);
    // The button is handled, but reported as not consumed.
    static int resets = 0;
    router_->SetHardwareButtonHook([] { ++resets; });
    EXPECT_EQ(router_->OnKeyDown(velka::kKeyButton1, 0, 0), 0);
    EXPECT_EQ(router_->OnKeyUp(velka::kKeyButton1, 0, 0), 0);
    EXPECT_EQ(resets, 1);
    router_->SetHardwareButtonHook(nullptr);
}

TEST_F(InputRouterTest, AHandledNamedActionUpdatesTheInputStateOnceThroughTheQueue) {
    struct Listener : velka::InputStateListener {
        void OnInputStateUpdate(bool full) override { calls += full ? "F" : "u"; }
        std::string calls;
    } every, full_only;
    router_->AddInputStateListener(&every, false);
    router_->AddInputStateListener(&full_only, true);
    router_->SetKeyboardFocus(&form_, 0);
    form_.handles = {velka::kActionReload};
    router_->InvokeAction(velka::kActionReload, 0, nullptr, nullptr, nullptr, 0, velka::kInputProgram);
    router_->InvokeAction(velka::kActionReload, 0, nullptr, nullptr, nullptr, 0, velka::kInputProgram);
    Drain();
    EXPECT_EQ(every.calls, "u");
    EXPECT_EQ(full_only.calls, "");
    router_->ScheduleInputStateUpdate(true);
    Drain();
    EXPECT_EQ(every.calls, "uF");
    EXPECT_EQ(full_only.calls, "F");
    router_->RemoveInputStateListener(&every);
    router_->RemoveInputStateListener(&full_only);
}

// Keys typed on the device reach the focused target's bound actions through
// the main loop.
host::LResult KeyWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    return host::DefWindowProc(window, message, wparam, lparam);
}

TEST_F(InputRouterTest, InjectedKeysRunTheActionsBoundInTheDefaultFile) {
    host::WindowClass window_class{0, &KeyWindowProc, u"VkWindow"};
    ASSERT_TRUE(host::RegisterWindowClass(window_class));
    host::WindowHandle window = host::CreateWindow(0, u"VkWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
    host::SetFocus(window);
    Focus(&widget_);
    app_.handles = {velka::kActionReload, velka::kActionCycleToNextWindow};

    auto type = [&](std::initializer_list<std::pair<unsigned, bool>> keys) {
        for (auto [key, down] : keys) system_->InjectKey(key, down);
        DrainThroughRouter();
    };
    type({{0x74, true}, {0x74, false}});  // F5: reload, bound for the application
    EXPECT_EQ(GlobalLogText, "widget:85 form:85 view:85 app:85 ");
    GlobalLogText.clear();
    type({{host::kVkControl, true}, {'X', true}, {'X', false}, {'C', true}, {'C', false}, {host::kVkControl, false}});
    EXPECT_EQ(GlobalLogText, "widget:85 form:85 ");  // the user file's sequence, up to the form
    GlobalLogText.clear();
    type({{host::kVkControl, true}, {host::kVkTab, true}, {host::kVkTab, false}, {host::kVkControl, false}});
    EXPECT_EQ(GlobalLogText, "widget:102 form:102 view:102 app:102 ");
}

}  // namespace
