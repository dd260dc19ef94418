/*
 * Drives injected keys, characters, scroll codes and application commands through the
 * pre-translation step and checks what reaches the input router's focused target. The fixture
 * installs a recording target as keyboard focus and gives the system focus to a window whose
 * procedure collects character messages. A test injects input, pumps it with DrainThroughRouter,
 * then compares two logs: the target's calls, rendered as text by Calls(), and GlobalCharacters,
 * which shows whether a key was still translated after the router saw it. The last test checks the
 * key code table alone, without any window.
 */
#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/input/user_action.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/system/system_info.h"
#include "platform_fixture.h"

namespace {

struct RouterCall {
    char kind;  // 'd' down, 'u' up, 'p' press, 'a' action
    // For kind 'a' this holds the action number instead of a key code.
    unsigned key;
    int modifiers;
};

// A focused target that records the key and user actions the router offers
// it; it handles them when told to, never the pre-check.
class RecordingTarget : public velka::FocusTarget {
public:
    int OnUserAction(velka::UserAction* action) override {
        switch (action->Number()) {
            case velka::kActionPreCheck:
                ++pre_checks;
                return 0;
            case velka::kActionFocusChanged:
            case velka::kActionStateQuery:
                return 0;
            case velka::kActionKeyDown:
                return Record('d', action);
            case velka::kActionKeyUp:
                return Record('u', action);
            case velka::kActionKeyPress:
                return Record('p', action);
            default:
                last_origin = action->GetOrigin();
                last_input_type = action->GetInputType();
                // Whatever the cases above don't name is logged with its action number and
                // modifiers fixed at 0, so action 50 prints as "a32/0 ".
                calls.push_back({'a', static_cast<unsigned>(action->Number()), 0});
                return answer;
        }
    }

    std::vector<RouterCall> calls;
    // Returned for key and user actions: 0 leaves the input unhandled, 1 claims it and so stops
    // the translation into a character.
    int answer = 0;
    int pre_checks = 0;
    velka::FocusTarget* last_origin = nullptr;
    int last_input_type = 0;

private:
    int Record(char kind, velka::UserAction* action) {
        calls.push_back({kind, static_cast<unsigned>(action->data()), action->Modifiers()});
        return answer;
    }
};

// A global because the window procedure is a plain function and can't reach the fixture; SetUp
// empties it for the next test.
std::vector<unsigned> GlobalCharacters;

host::LResult ProgramWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    if (message == host::kWmChar) GlobalCharacters.push_back(static_cast<unsigned>(wparam));
    return host::DefWindowProc(window, message, wparam, lparam);
}

class KeyPreTranslationTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        ASSERT_NE(velka::GlobalInputRouter, nullptr);
        velka::GlobalInputRouter->SetKeyboardFocus(&focused_, 0);
        // Some tests leave a key down, and this global outlives them; a stale value could make the
        // next test's first key look like a repeat.
        velka::GlobalLastKeyDown = 0;
        GlobalCharacters.clear();
        // Both windows share one procedure and differ in class name, so a test can tell whether
        // the router is offered keys of a window that isn't one of its own.
        host::WindowClass top_level{0, &ProgramWindowProc, u"VkWindow"};
        ASSERT_TRUE(host::RegisterWindowClass(top_level));
        window_ = host::CreateWindow(0, u"VkWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
        host::WindowClass foreign{0, &ProgramWindowProc, u"Foreign"};
        ASSERT_TRUE(host::RegisterWindowClass(foreign));
        foreign_ = host::CreateWindow(0, u"Foreign", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
        host::SetFocus(window_);
        // Messages left over from creating and focusing the windows are flushed, so a test pumps
        // only its own input.
        Drain();
    }

    // Writes a call as kind, key in upper-case hex, slash, decimal modifiers and a space: key
    // 0xE012 going down without modifiers gives "dE012/0 ". The expected strings therefore end in
    // a space.
    std::string Calls() const {
        std::string text;
        for (const RouterCall& call : focused_.calls) {
            char item[32];
            std::snprintf(item, sizeof item, "%c%X/%d ", call.kind, call.key, call.modifiers);
            text += item;
        }
        return text;
    }

    RecordingTarget focused_;
    host::WindowHandle window_ = nullptr;
    host::WindowHandle foreign_ = nullptr;
};

// Three downs without an up between them are a held key. The up is reported once and sets the
// remembered key back to 0, so the next down counts as new.
TEST_F(KeyPreTranslationTest, AHeldKeyGivesOneKeyDownButAPressForEveryRepeat) {
    for (int i = 0; i < 3; ++i) system_->InjectKey(0x28, true);
    system_->InjectKey(0x28, false);
    DrainThroughRouter();
    EXPECT_EQ(Calls(), "dE012/0 pE012/0 pE012/0 pE012/0 uE012/0 ");
    EXPECT_EQ(velka::GlobalLastKeyDown, 0);
}

TEST_F(KeyPreTranslationTest, ControlLetterIsAPressOfTheUpperCaseLetterAndConsumedWhenHandled) {
    focused_.answer = 1;
    system_->InjectKey(0x11, true);
    system_->InjectKey('R', true);
    DrainThroughRouter();
    // The control key is itself a router key, so it gives a down and a press too; 52 is 'R' in hex
    // and modifier 1 is control.
    EXPECT_EQ(Calls(), "dE022/1 pE022/1 d52/1 p52/1 ");
    EXPECT_TRUE(GlobalCharacters.empty());  // consumed: never translated into a character
}

TEST_F(KeyPreTranslationTest, AnUnhandledControlLetterIsTranslatedAsUsual) {
    system_->InjectKey(0x11, true);
    system_->InjectKey('R', true);
    DrainThroughRouter();
    EXPECT_EQ(GlobalCharacters, (std::vector<unsigned>{0x12}));  // control-R
}

TEST_F(KeyPreTranslationTest, CharactersArePressesWithoutControlAndAltAndSpaceBecomesTheSpaceKey) {
    system_->InjectKey(0x10, true);
    system_->InjectChar(u'x');
    system_->InjectChar(u' ');
    system_->InjectChar(0x7F);
    DrainThroughRouter();
    // Shift goes down (a router key, so also a press), then the two
    // characters; the delete character is not for the router.
    EXPECT_EQ(Calls(), "dE021/2 pE021/2 p78/2 pE01E/2 ");
}

// The foreign window still gets normal translation: 'Q' without shift arrives as 'q', while 0x28
// produces no character.
TEST_F(KeyPreTranslationTest, KeysOfOtherWindowsDoNotReachTheRouter) {
    host::SetFocus(foreign_);
    system_->InjectKey(0x28, true);
    system_->InjectKey('Q', true);
    DrainThroughRouter();
    EXPECT_TRUE(focused_.calls.empty());
    EXPECT_EQ(GlobalCharacters, (std::vector<unsigned>{'q'}));
}

TEST_F(KeyPreTranslationTest, ScrollBarsAndApplicationCommandsBecomeUserActions) {
    RecordingTarget view;
    velka::PlatformMessageQueue::OnVerticalScroll(2, &view);
    EXPECT_EQ(view.calls.size(), 1u);
    EXPECT_EQ(view.calls[0].key, 50u);  // page up, offered to the view
    // The pre-check is counted apart from the calls, which is why calls holds one entry although
    // the target was asked twice.
    EXPECT_EQ(view.pre_checks, 1);
    EXPECT_EQ(view.last_input_type, velka::kInputProgram);
    // With a null target the action goes to the keyboard focus, which is then also its origin.
    // Vertical code 5 has no action and adds nothing to the log.
    velka::PlatformMessageQueue::OnHorizontalScroll(7, nullptr);
    velka::PlatformMessageQueue::OnVerticalScroll(5, nullptr);  // not one of ours
    EXPECT_EQ(Calls(), "a31/0 ");                               // 49 line end, to the focused target
    EXPECT_EQ(focused_.last_origin, &focused_);

    focused_.calls.clear();
    // The command number sits in the upper 16 bits of lparam: 3 becomes action 85, hex 55, and is
    // consumed with 1; 9 is unknown, answers 0 and reaches no target.
    host::Message command{window_, host::kWmAppCommand, 0, 3 << 16, 0};
    EXPECT_EQ(velka::PreTranslateKey(velka::GlobalMessageQueue, command), 1);
    command.lparam = 9 << 16;
    EXPECT_EQ(velka::PreTranslateKey(velka::GlobalMessageQueue, command), 0);
    EXPECT_EQ(Calls(), "a55/0 ");  // 85 reload
}

// The rows cover both ends of the run 0x70 to 0x7B, which maps to 0xE001 to 0xE00C, and codes such
// as 0x6C, 0x6E and 0xF0 that come back unchanged.
TEST(KeyTranslation, VirtualKeysMapToTheRoutersKeyCodes) {
    struct Case {
        unsigned virtual_key;
        unsigned key;
    } cases[] = {
        {0x20, 0xE01E}, {0x25, 0xE013}, {0x28, 0xE012}, {0x0D, 0xE01F}, {0x1B, 0xE015}, {0x62, '2'},
        {0x6B, 0xE018}, {0x6C, 0x6C},   {0x6E, 0x6E},   {0x70, 0xE001}, {0x7B, 0xE00C}, {'K', 'K'},
        {'7', '7'},     {0xBC, ','},    {0xF0, 0xF0},
    };
    for (const Case& c : cases) EXPECT_EQ(velka::TranslateVirtualKey(c.virtual_key), c.key) << c.virtual_key;
}

}  // namespace
