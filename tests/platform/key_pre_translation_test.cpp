#include "platform/input/focus_target.h"
#include "platform/input/input_router.h"
#include "platform/message_loop.h"
#include "platform/platform_message_queue.h"
#include "platform/system/system_info.h"
#include "platform_fixture.h"

namespace {

struct RouterCall {
    char kind;  // 'd' down, 'u' up, 'p' press, 'a' action
    unsigned key;
    int modifiers;
};

class RecordingRouter : public velka::InputRouter {
public:
    int OnKeyDown(unsigned key, int modifiers, int) override { return Record('d', key, modifiers); }
    int OnKeyUp(unsigned key, int modifiers, int) override { return Record('u', key, modifiers); }
    int OnKeyPress(unsigned key, int modifiers, int) override { return Record('p', key, modifiers); }
    int InvokeAction(int number, int, const char16_t*, velka::FocusTarget* target, velka::FocusTarget*, int pre_check,
                     int input_type) override {
        last_target = target;
        last_flags = pre_check | input_type;
        return Record('a', static_cast<unsigned>(number), 0);
    }
    void Focus(velka::FocusTarget* target) { focused_ = target; }

    std::vector<RouterCall> calls;
    int answer = 0;
    velka::FocusTarget* last_target = nullptr;
    int last_flags = 0;

private:
    int Record(char kind, unsigned key, int modifiers) {
        calls.push_back({kind, key, modifiers});
        return answer;
    }
};

std::vector<unsigned> characters;

host::LResult ProgramWindowProc(host::WindowHandle window, unsigned message, host::WParam wparam, host::LParam lparam) {
    if (message == host::kWmChar) characters.push_back(static_cast<unsigned>(wparam));
    return host::DefWindowProc(window, message, wparam, lparam);
}

class KeyPreTranslationTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        CreateMainWindow();
        velka::GlobalInputRouter = &router_;
        velka::LastKeyDown = 0;
        characters.clear();
        host::WindowClass top_level{0, &ProgramWindowProc, u"VkWindow"};
        ASSERT_TRUE(host::RegisterWindowClass(top_level));
        window_ = host::CreateWindow(0, u"VkWindow", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
        host::WindowClass foreign{0, &ProgramWindowProc, u"Foreign"};
        ASSERT_TRUE(host::RegisterWindowClass(foreign));
        foreign_ = host::CreateWindow(0, u"Foreign", u"", 0, 0, 0, 10, 10, nullptr, nullptr);
        host::SetFocus(window_);
        Drain();
    }
    void TearDown() override {
        velka::GlobalInputRouter = nullptr;
        PlatformTest::TearDown();
    }

    // The main loop's handling of every waiting input message.
    void Pump() {
        host::Message message;
        while (host::PeekMessage(message, nullptr, 0, 0, true)) {
            if (message.id == host::kWmTimer) continue;
            if (!velka::PreTranslateKey(velka::GlobalMessageQueue, message)) {
                host::TranslateMessage(message);
                host::DispatchMessage(message);
            }
        }
    }

    std::string Calls() const {
        std::string text;
        for (const RouterCall& call : router_.calls) {
            char item[32];
            std::snprintf(item, sizeof item, "%c%X/%d ", call.kind, call.key, call.modifiers);
            text += item;
        }
        return text;
    }

    RecordingRouter router_;
    host::WindowHandle window_ = nullptr;
    host::WindowHandle foreign_ = nullptr;
};

TEST_F(KeyPreTranslationTest, AHeldKeyGivesOneKeyDownButAPressForEveryRepeat) {
    for (int i = 0; i < 3; ++i) system_->InjectKey(0x28, true);
    system_->InjectKey(0x28, false);
    Pump();
    EXPECT_EQ(Calls(), "dE012/0 pE012/0 pE012/0 pE012/0 uE012/0 ");
    EXPECT_EQ(velka::LastKeyDown, 0);
}

TEST_F(KeyPreTranslationTest, ControlLetterIsAPressOfTheUpperCaseLetterAndConsumedWhenHandled) {
    router_.answer = 1;
    system_->InjectKey(0x11, true);
    system_->InjectKey('R', true);
    Pump();
    EXPECT_EQ(Calls(), "dE022/1 pE022/1 d52/1 p52/1 ");
    EXPECT_TRUE(characters.empty());  // consumed: never translated into a character
}

TEST_F(KeyPreTranslationTest, AnUnhandledControlLetterIsTranslatedAsUsual) {
    system_->InjectKey(0x11, true);
    system_->InjectKey('R', true);
    Pump();
    EXPECT_EQ(characters, (std::vector<unsigned>{0x12}));  // control-R
}

TEST_F(KeyPreTranslationTest, CharactersArePressesWithoutControlAndAltAndSpaceBecomesTheSpaceKey) {
    system_->InjectKey(0x10, true);
    system_->InjectChar(u'x');
    system_->InjectChar(u' ');
    system_->InjectChar(0x7F);
    Pump();
    // Shift goes down (a router key, so also a press), then the two
    // characters; the delete character is not for the router.
    EXPECT_EQ(Calls(), "dE021/2 pE021/2 p78/2 pE01E/2 ");
}

TEST_F(KeyPreTranslationTest, KeysOfOtherWindowsDoNotReachTheRouter) {
    host::SetFocus(foreign_);
    system_->InjectKey(0x28, true);
    system_->InjectKey('Q', true);
    Pump();
    EXPECT_TRUE(router_.calls.empty());
    EXPECT_EQ(characters, (std::vector<unsigned>{'q'}));
}

TEST_F(KeyPreTranslationTest, ScrollBarsAndApplicationCommandsBecomeUserActions) {
    velka::FocusTarget focused;
    velka::FocusTarget view;
    router_.Focus(&focused);
    velka::PlatformMessageQueue::OnVerticalScroll(2, &view);
    velka::PlatformMessageQueue::OnHorizontalScroll(7, nullptr);
    velka::PlatformMessageQueue::OnVerticalScroll(5, nullptr);  // not one of ours
    EXPECT_EQ(Calls(), "a32/0 a31/0 ");                         // 50 page up, 49 line end
    EXPECT_EQ(router_.last_target, &focused);
    EXPECT_EQ(router_.last_flags, 5);

    router_.calls.clear();
    host::Message command{window_, host::kWmAppCommand, 0, 3 << 16, 0};
    EXPECT_EQ(velka::PreTranslateKey(velka::GlobalMessageQueue, command), 1);
    command.lparam = 9 << 16;
    EXPECT_EQ(velka::PreTranslateKey(velka::GlobalMessageQueue, command), 0);
    EXPECT_EQ(Calls(), "a55/0 ");  // 85 reload
}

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
