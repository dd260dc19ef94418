/*
 * Checks what a message box answers when nobody can press a button. The style alone decides,
 * through its default button, unless an answerer is installed, which then receives the request and
 * chooses. The answerer is set through a free function and not through the fixture's system, so
 * the fixture here removes it after each test. Without a window system the box fails with 0.
 */
#include "platform/host/message_box.h"

#include "host_fixture.h"

namespace {

TEST(HostMessageBox, DefaultAnswerIsTheNamedDefaultButtonOfTheSet) {
    // The last hex digit of the style picks the button set and the third from the right the
    // default button, counted from zero: for Yes, No and Cancel, 0x100 means No and 0x200 means
    // Cancel.
    struct Case {
        unsigned style;
        int answer;
    } cases[] = {
        {host::kMbOk, host::kIdOk},
        {host::kMbOk | 0x100, host::kIdOk},  // no second button: the first
        {host::kMbOkCancel, host::kIdOk},
        {host::kMbOkCancel | 0x100, host::kIdCancel},
        {host::kMbYesNoCancel | host::kMbIconQuestion, host::kIdYes},
        {host::kMbYesNoCancel | 0x200, host::kIdCancel},
        {host::kMbYesNo | 0x100, host::kIdNo},
        {host::kMbAbortRetryIgnore | 0x200, host::kIdIgnore},
        {host::kMbRetryCancel, host::kIdRetry},
        {0x2030, host::kIdOk},
        {0xE, host::kIdOk},  // unknown set: OK only
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::DefaultMessageBoxAnswer(c.style), c.answer) << std::hex << c.style;
}

class HostMessageBoxTest : public HostTest {
protected:
    void TearDown() override {
        // An answerer may refer to locals of the test that has just ended, so it must not stay
        // installed.
        host::SetMessageBoxAnswerer(nullptr);
        HostTest::TearDown();
    }
};

TEST_F(HostMessageBoxTest, WithoutADisplayABoxAnswersItsDefaultButton) {
    EXPECT_EQ(host::MessageBox(nullptr, u"Leave?", u"Velka", host::kMbYesNoCancel | 0x100), host::kIdNo);
    // Null text and caption are accepted.
    EXPECT_EQ(host::MessageBox(nullptr, nullptr, nullptr, host::kMbOk), host::kIdOk);
}

TEST_F(HostMessageBoxTest, AnAnswererSeesTheBoxAndGivesTheAnswer) {
    host::MessageBoxRequest seen;
    host::SetMessageBoxAnswerer([&](const host::MessageBoxRequest& request) {
        seen = request;
        return host::kIdCancel;
    });
    EXPECT_EQ(host::MessageBox(nullptr, u"Text", u"Caption", host::kMbOkCancel), host::kIdCancel);
    EXPECT_EQ(seen.text, u"Text");
    EXPECT_EQ(seen.caption, u"Caption");
    EXPECT_EQ(seen.style, host::kMbOkCancel);
    host::SetMessageBoxAnswerer(nullptr);
    // With the answerer removed, the same box falls back to its default button, OK instead of
    // Cancel.
    EXPECT_EQ(host::MessageBox(nullptr, u"Text", u"Caption", host::kMbOkCancel), host::kIdOk);
}

TEST(HostMessageBoxWithoutSystem, FailsWithoutAWindowSystem) {
    EXPECT_EQ(host::MessageBox(nullptr, u"Text", u"Caption", host::kMbOk), 0);
}

}  // namespace
