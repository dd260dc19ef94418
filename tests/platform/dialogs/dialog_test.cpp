/*
 * Plays key presses and commands into a small address dialog and a message box, then checks the
 * answer, the fields read and the picture drawn. Run and MessageBox do not return until the box is
 * closed, so a test stores its steps with Script beforehand and they are played while the box
 * waits. What must be seen in the open window is checked inside a step; what the dialog collected
 * is checked after Run.
 */
#include <functional>
#include <memory>
#include <string>

#include "dialogs/scripted_answers.h"
#include "platform/dialogs/dialog.h"
#include "platform/host/dialog_box.h"
#include "platform/host/keyboard.h"
#include "platform/host/menu_bar.h"
#include "platform/host/message_box.h"
#include "platform/host/window_messages.h"
#include "platform/windows/menu_bar_resources.h"
#include "tests/host/golden_image.h"
#include "windows/window_fixture.h"

namespace {

constexpr int kTestDialog = 9001;
constexpr int kAddressField = 1001;
constexpr int kLabel = 1002;
constexpr int kList = 1003;

// The order of the items is also the order of the Tab key: typing goes to the address field first,
// and one Tab leads to the list. The ids 1 and 2 of the buttons are the commands that accept and
// cancel.
const host::DialogItem kItems[] = {
    {host::kStaticClass, u"Address:", kLabel, 4, 4, 100, 10, 0},
    {host::kEditClass, u"http://www.", kAddressField, 4, 16, 100, 14, host::kWsTabStop},
    {host::kListBoxClass, u"", kList, 4, 36, 100, 40, host::kWsTabStop},
    {host::kButtonClass, u"OK", 1, 4, 82, 48, 14, host::kWsTabStop | host::kBsDefPushButton},
    {host::kButtonClass, u"Cancel", 2, 56, 82, 48, 14, host::kWsTabStop},
};
const host::DialogTemplate kTemplate{u"Go to", 108, 100, kItems, 5};

// A go-to-like dialog: an address field and a list, accepted or cancelled
// by the common commands.
class AddressDialog : public velka::Dialog {
public:
    AddressDialog() : Dialog(kTestDialog) {}
    void OnInit(host::WParam first, host::LResult& result) override {
        Dialog::OnInit(first, result);
        // When the full-screen set-up fails, the list stays empty and the field keeps its place
        // from the template.
        if (!InitFullScreen(0, velka::kDialogMenuBar, true)) return;
        host::SendMessage(host::GetDlgItem(GetWindow(), kList), host::kLbAddString, 0,
                          reinterpret_cast<host::LParam>(u"First"));
        host::SendMessage(host::GetDlgItem(GetWindow(), kList), host::kLbAddString, 0,
                          reinterpret_cast<host::LParam>(u"Second"));
        // Anchored to both sides, the field is stretched between margins of 6 on the left and 10
        // on the right. Only one test asks for this, so the other tests see the template's layout.
        if (anchor) (void)AddAnchor(host::GetDlgItem(GetWindow(), kAddressField), velka::kAnchorLeft | velka::kAnchorRight, 6, 0, 10, 0);
    }
    void OnMessage(unsigned message, host::WParam first, host::LParam second, host::LResult& result) override {
        HandleCommonCommand(message, first, result);
        (void)second;
    }
    void OnEnd(int value) override { ended_with = value; }
    // Runs when the dialog is accepted. After a cancel, address and selection keep the values they
    // had before.
    void ReadFields() override {
        address = host::GetDlgItemText(GetWindow(), kAddressField);
        selection = static_cast<int>(host::SendMessage(host::GetDlgItem(GetWindow(), kList), host::kLbGetCurSel, 0, 0));
    }

    bool anchor = false;
    std::u16string address;
    // A list box without a selection answers -1, so -2 shows that the fields were never read.
    int selection = -2;
    int ended_with = 0;
};

class DialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        velka::RegisterDialogTemplate(kTestDialog, &kTemplate);
    }
    void TearDown() override {
        // Steps can hold references to a test's locals and must be dropped before the next test
        // opens a dialog.
        host::SetDialogAnswerer(nullptr);
        WindowTest::TearDown();
    }
    void Script(std::vector<DialogStep> steps) { ScriptDialogs(std::move(steps)); }
};

TEST_F(DialogTest, TypedTextIsReadWhenEnterAccepts) {
    AddressDialog dialog;
    Script({[](host::WindowHandle) {
        Type(u"example.com");
        Press(host::kVkReturn);
        return 0;
    }});
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(dialog.address, u"http://www.example.com");
    EXPECT_EQ(dialog.ended_with, 1);
    EXPECT_EQ(dialog.GetWindow(), nullptr);
}

TEST_F(DialogTest, BackDeletesInTheFieldAndTabReachesTheList) {
    AddressDialog dialog;
    Script({[](host::WindowHandle) {
                Press(host::kVkEscape);  // Back: one character less
                Press(host::kVkEscape);
                Press(host::kVkTab);
                return 0;
            },
            [](host::WindowHandle) {
                Press(0x28);  // down: the first item, then the second
                Press(0x28);
                return 0;
            },
            [](host::WindowHandle dialog) {
                EXPECT_EQ(host::GetDlgItemText(dialog, kAddressField), u"http://ww");
                // The menu bar's left soft key accepts.
                EXPECT_TRUE(host::PressMenuBarButton(host::FindMenuBar(dialog), 0));
                return 0;
            }});
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(dialog.address, u"http://ww");
    EXPECT_EQ(dialog.selection, 1);
}

TEST_F(DialogTest, AWaitingDialogWithoutAnswersIsCancelled) {
    AddressDialog dialog;
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunNotAccepted);
    EXPECT_EQ(dialog.ended_with, 0);  // the loop ended it, not a command
    EXPECT_EQ(dialog.address, u"");

    // Cancel through its button: answered 2, fields not read.
    Script({[](host::WindowHandle dialog) {
        host::SendMessage(dialog, host::kWmCommand, 2, 0);
        return 0;
    }});
    // The same object is run a second time, so a dialog must be able to open again after it has
    // ended.
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunNotAccepted);
    EXPECT_EQ(dialog.ended_with, 2);

    // A template that is not there: nothing is shown.
    velka::Dialog missing(4242);
    // The id 4242 has no registered template. The answer -1 differs from kRunNotAccepted, so a
    // caller can tell a dialog that never opened from a cancelled one.
    EXPECT_EQ(missing.Run(nullptr), -1);
}

TEST_F(DialogTest, AnchoredControlsSpanTheDialog) {
    AddressDialog dialog;
    dialog.anchor = true;
    host::Rect field;
    host::Rect work = host::WindowSystem::Current()->GetWorkArea();
    Script({[&field](host::WindowHandle dialog) {
        // The rectangle is taken in a step because the field's window no longer exists once Run
        // has returned.
        host::WindowSystem::Current()->GetWindowRect(host::GetDlgItem(dialog, kAddressField), field);
        return 2;
    }});
    static_cast<void>(dialog.Run(nullptr));
    EXPECT_EQ(field.left, 6);
    // With a work area 240 wide, for example, the right edge lies at 230.
    EXPECT_EQ(field.right, (work.right - work.left) - 10);
    EXPECT_GT(field.bottom, field.top);
}

TEST_F(DialogTest, DialogLooksRight) {
    AddressDialog dialog;
    bool compared = false;
    Script({[](host::WindowHandle) {
                Type(u"example.com");
                Press(host::kVkTab);
                return 0;
            },
            [](host::WindowHandle) {
                Press(0x28);
                return 0;
            },
            [&compared](host::WindowHandle) {
                compared = true;
                EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "platform",
                                          "dialog_go_to", 64));
                return 2;
            }});
    static_cast<void>(dialog.Run(nullptr));
    // Without this check a script that stopped before its last step would pass with no picture
    // compared.
    EXPECT_TRUE(compared);
}

TEST_F(DialogTest, MessageBoxLooksRightAndAnswersTheButtonPressed) {
    bool compared = false;
    Script({[&compared](host::WindowHandle) {
        compared = true;
        EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "platform", "message_box",
                                  64));
        // Yes is the default button, so Enter alone would answer Yes. The Tab before it is what
        // makes the answer No.
        Press(0x09);  // Tab to No, Enter presses it
        Press(host::kVkReturn);
        return 0;
    }});
    EXPECT_EQ(host::MessageBox(nullptr, u"Do you want to delete all cookies?", u"Delete cookies",
                               host::kMbYesNo | host::kMbIconQuestion),
              host::kIdNo);
    EXPECT_TRUE(compared);
    // Without answers the box takes its default button.
    host::SetDialogAnswerer(nullptr);
    // The flag 0x100 makes the second button the default, and of Yes, No and Cancel that is No.
    EXPECT_EQ(host::MessageBox(nullptr, u"Leave?", u"Velka", host::kMbYesNoCancel | 0x100), host::kIdNo);
}

}  // namespace
