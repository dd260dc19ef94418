/*
 * Drives the shell's dialogs with scripted steps and checks their texts, their focus, their
 * results and, for three of them, their picture against a stored image. Each script is set before
 * Run and works on the open dialog by key presses and control messages, as a user would. Answers
 * leave the dialogs through recording ports or through accessors read after Run. Boolean flags
 * show that a script really ran, since expectations inside a step that is never reached would pass
 * unnoticed.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/control_texts.h"
#include "dialogs/scripted_answers.h"
#include "platform/application/dialogs/go_to_dialog.h"
#include "platform/application/dialogs/page_info_dialog.h"
#include "platform/application/dialogs/password_dialog.h"
#include "platform/application/dialogs/script_prompt_dialog.h"
#include "platform/application/dialogs/window_list_dialog.h"
#include "platform/bookmarks/bookmark.h"
#include "platform/bookmarks/bookmark_manager.h"
#include "platform/host/dialog_box.h"
#include "platform/host/keyboard.h"
#include "platform/host/list_view.h"
#include "platform/host/message_box.h"
#include "platform/windows/menu_commands_list.h"
#include "tests/host/golden_image.h"
#include "windows/application_fixture.h"

namespace {

using Step = DialogStep;

// Records the one answer a script dialog gets.
struct RecordingReply : velka::ScriptDialogReply {
    void OnAlertClosed() override { answers.push_back(u"closed"); }
    void OnConfirmed(int confirmed) override { answers.push_back(confirmed ? u"yes" : u"no"); }
    void OnPrompted(int accepted, const char16_t* text) override {
        // A null text is recorded as an empty one, so "ok:" alone means accepted without text.
        answers.push_back(accepted ? u"ok:" + std::u16string(text ? text : u"") : u"cancelled");
    }
    std::vector<std::u16string> answers;
};

// Each answer adds one entry to supplied and one to requests, so equal indexes belong together.
// Finishing is counted apart from them, which shows a request that was answered but never
// finished.
struct RecordingAuthentication : velka::AuthenticationPort {
    void SupplyCredentials(const char16_t* user, const char16_t* password, void* request) override {
        supplied.push_back(std::u16string(user) + u"/" + password);
        requests.push_back(request);
    }
    void CancelAuthentication(void* request) override {
        supplied.push_back(u"cancelled");
        requests.push_back(request);
    }
    void FinishAuthentication(void*) override { ++finished; }
    std::vector<std::u16string> supplied;
    std::vector<void*> requests;
    int finished = 0;
};

class ShellDialogsTest : public ApplicationTest {
protected:
    // The manager starts empty because its folder does not exist, then gets the one bookmark that
    // the go-to dialog is expected to list.
    void SetUp() override {
        ApplicationTest::SetUp();
        velka::GlobalBookmarkManager = new velka::BookmarkManager();
        velka::GlobalBookmarkManager->SetFolder(u"\\no such folder\\");
        auto* bookmark = new velka::Bookmark();
        (void)bookmark->SetAll(u"Example", u"", u"http://example.com/", u"");
        (void)velka::GlobalBookmarkManager->AddChild(bookmark);
    }
    // The port is cleared because it points to a local of the password test, which is gone by now;
    // the hooks are reset so that none reaches the next test.
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        velka::GlobalApplicationHooks = {};
        velka::GlobalAuthenticationPort = nullptr;
        velka::DestroyBookmarkManager();
        ApplicationTest::TearDown();
    }
    // The steps run in the order given, each with the dialog as the one before left it, so their
    // order is part of the test.
    void Script(std::vector<DialogStep> steps) { ScriptDialogs(std::move(steps)); }
    // The whole framebuffer, so the images also cover what is drawn around the dialog.
    static host::Surface Screen() { return host::WindowSystem::Current()->GetFramebuffer().GetSurface(); }
};

TEST_F(ShellDialogsTest, TheGoToDialogFollowsTheListAndLooksRight) {
    velka::GoToDialog dialog;
    dialog.Prepare();
    bool compared = false;
    Script({
        [](host::WindowHandle d) {
            // The field starts with a prefix to type on and has the focus; the list shows the two
            // top folders.
            EXPECT_EQ(host::GetDlgItemText(d, 1000), u"http://www.");
            EXPECT_EQ(host::GetFocus(), host::GetDlgItem(d, 1000));
            EXPECT_EQ(ListViewRows(host::GetDlgItem(d, 1011)), (std::vector<std::u16string>{u"Bookmarks", u"History"}));
            Press(host::kVkTab);  // into the list: row 0 is selected
            return 0;
        },
        [](host::WindowHandle d) {
            host::SendMessage(d, host::kWmCommand, 1, 0);  // Open the bookmarks folder: the dialog stays
            return 0;
        },
        [](host::WindowHandle d) {
            // The row ".." leads back and comes first, so one step down reaches the bookmark.
            EXPECT_EQ(ListViewRows(host::GetDlgItem(d, 1011)), (std::vector<std::u16string>{u"..", u"Example"}));
            Press(0x28);  // down onto the bookmark: its address fills the field
            return 0;
        },
        [&compared](host::WindowHandle d) {
            EXPECT_EQ(host::GetDlgItemText(d, 1000), u"http://example.com/");
            compared = true;
            EXPECT_TRUE(MatchesGolden(Screen(), "platform", "go_to", 64));
            Press(0x28);  // down on the last row: back to the field
            return 0;
        },
        [](host::WindowHandle d) {
            EXPECT_EQ(host::GetFocus(), host::GetDlgItem(d, 1000));
            // Button 1 opened a folder while the list had the focus; this command accepts the
            // address in the field.
            host::SendMessage(d, host::kWmCommand, velka::kCommandOpenAddress, 0);
            return 0;
        },
    });
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    // Fails if the script ended before the step with the image.
    EXPECT_TRUE(compared);
    EXPECT_EQ(dialog.Address(), u"http://example.com/");
}

TEST_F(ShellDialogsTest, ThePageInformationDialogShowsThePageAndLooksRight) {
    OpenWindow();
    velka::GlobalApplicationHooks.get_page_information = [](velka::CoreWindow*, velka::PageInformation& out) {
        out.url = u"http://example.com/index.html";
        out.encoding = u"utf-8";
        out.mime_type = u"text/html";
        // A size of 0 is shown as "Unknown", and the title that is not filled in becomes
        // "Untitled".
        out.size = 0;
        out.security = u"TLS 1.3";
        return true;
    };
    velka::PageInfoDialog dialog(host_.Last());
    bool compared = false;
    Script({[&compared](host::WindowHandle d) {
        compared = true;
        EXPECT_TRUE(MatchesGolden(Screen(), "platform", "page_information", 64));
        std::vector<std::u16string> rows = ListViewRows(host::GetDlgItem(d, 1042));
        // Labels and values are rows of their own: the title and five pairs make eleven.
        EXPECT_EQ(rows, (std::vector<std::u16string>{u"Untitled", u"Address:", u"http://example.com/index.html",
                                                     u"Encoding:", u"utf-8", u"MIME type:", u"text/html",
                                                     u"Page size:", u"Unknown", u"Security:", u"TLS 1.3"}));
        // No row can be selected.
        host::WindowHandle list = host::GetDlgItem(d, 1042);
        host::ListViewItem state;
        // The mask names the bits to change and the state gives their values, so both need the
        // selected bit for the request to mean anything.
        state.state = state.state_mask = host::kLvisSelected;
        host::SendMessage(list, host::kLvmSetItemState, 2, reinterpret_cast<host::LParam>(&state));
        // The search starts at -1, before the first row, so it covers the whole list; the answer
        // -1 means no row is selected.
        EXPECT_EQ(host::SendMessage(list, host::kLvmGetNextItem, static_cast<host::WParam>(-1), host::kLvniSelected), -1);
        return 2;
    }});
    static_cast<void>(dialog.Run(nullptr));
    EXPECT_TRUE(compared);

    // Without a page the dialog does not show.
    velka::GlobalApplicationHooks.get_page_information = nullptr;
    velka::PageInfoDialog none(host_.Last());
    // With no hook to describe a page, Run returns at once and no script is needed.
    EXPECT_EQ(none.Run(nullptr), velka::kRunNotAccepted);
    velka::PageInfoDialog no_window(nullptr);
    EXPECT_EQ(no_window.Run(nullptr), velka::kRunNotAccepted);
}

// Each dialog has its own block, so its destructor has run before the answers are counted. Three
// answers for three dialogs mean that none was left unanswered or answered twice.
TEST_F(ShellDialogsTest, APromptIsAnsweredOnceAndCutTo126Characters) {
    RecordingReply reply;
    {
        velka::ScriptPromptDialog dialog(&reply, u"Your name?", u"default");
        Script({[](host::WindowHandle d) {
            EXPECT_EQ(host::GetDlgItemText(d, 1025), u"Your name?");
            EXPECT_EQ(host::GetDlgItemText(d, 1024), u"default");
            // 200 characters go in and 126 have to come out.
            host::SetDlgItemText(d, 1024, std::u16string(200, u'x').c_str());
            host::SendMessage(d, host::kWmCommand, 1, 0);
            return 0;
        }});
        EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    }
    {
        velka::ScriptPromptDialog dialog(&reply, u"Again?", nullptr);
        Script({[](host::WindowHandle d) {
            // Button 2 cancels, whatever the field holds.
            host::SendMessage(d, host::kWmCommand, 2, 0);
            return 0;
        }});
        static_cast<void>(dialog.Run(nullptr));
    }
    {
        // Closed without a button: answered as cancelled.
        velka::ScriptPromptDialog dialog(&reply, u"Closed?", nullptr);
        host::SetDialogAnswerer(nullptr);
        static_cast<void>(dialog.Run(nullptr));
    }
    ASSERT_EQ(reply.answers.size(), 3u);
    EXPECT_EQ(reply.answers[0], u"ok:" + std::u16string(126, u'x'));
    EXPECT_EQ(reply.answers[1], u"cancelled");
    EXPECT_EQ(reply.answers[2], u"cancelled");
}

TEST_F(ShellDialogsTest, ThePasswordDialogHandsTheCredentialsToTheControllerAndForgetsThem) {
    RecordingAuthentication port;
    velka::GlobalAuthenticationPort = &port;
    WindowController* controller = OpenWindow();
    // Only its address matters: the dialog passes it back to the port untouched, which tells whose
    // credentials these are.
    int request = 0;
    velka::AuthRequestInfo info;
    info.host_name = "example.com";
    // The realm arrives as bytes, and E9 has to be shown as the character U+00E9, as in Latin-1.
    info.realm = "Members\xe9";
    info.user_name = u"bob";
    info.description = "Basic Authentication: Clear text";
    velka::PasswordDialog dialog(controller, &request, info);
    Script({[](host::WindowHandle d) {
        // Who asks, how the password travels, and the suggested name.
        EXPECT_EQ(host::GetDlgItemText(d, 1008), u"example.com: Members\u00e9");
        EXPECT_EQ(host::GetDlgItemText(d, 1009), u"Basic Authentication: Clear text");
        EXPECT_EQ(host::GetDlgItemText(d, 1003), u"bob");
        EXPECT_TRUE(MatchesGolden(Screen(), "platform", "password", 64));
        host::SetDlgItemText(d, 1003, u"alice");
        host::SetDlgItemText(d, 1005, u"s3cret");
        host::SendMessage(d, host::kWmCommand, 1, 0);
        // Read after the button was pressed but still inside the step, so the field must be
        // emptied by accepting and not just by the dialog going away.
        EXPECT_EQ(host::GetDlgItemText(d, 1005), u"");  // the field's copy is gone
        return 0;
    }});
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    // A request without host, realm or name must still give a dialog that can be cancelled.
    const velka::AuthRequestInfo nothing_known;
    velka::PasswordDialog cancelled(controller, &request, nothing_known);
    Script({[](host::WindowHandle d) {
        host::SendMessage(d, host::kWmCommand, 2, 0);
        return 0;
    }});
    static_cast<void>(cancelled.Run(nullptr));
    EXPECT_EQ(port.supplied, (std::vector<std::u16string>{u"alice/s3cret", u"cancelled"}));
    EXPECT_EQ(port.requests, (std::vector<void*>{&request, &request}));
    // One for each dialog: the request is finished after a cancel as well as after an answer.
    EXPECT_EQ(port.finished, 2);
}

TEST_F(ShellDialogsTest, TheWindowListShowsTitledWindowsAndPicksOne) {
    OpenWindow();
    OpenWindow();
    OpenWindow();
    auto* first = static_cast<UiDocumentWindow*>(GlobalApplication.Windows().First());
    auto* second = static_cast<UiDocumentWindow*>(first->Next());
    auto* third = static_cast<UiDocumentWindow*>(second->Next());
    first->SetTitle(u"News");
    // A window without a title gets no row, so rows and windows do not count alike: the third
    // window is row 1.
    second->SetTitle(u"");
    third->SetTitle(u"Mail");
    velka::WindowListDialog dialog;
    // The third window is passed as the current one, which is why row 1 is selected at the start.
    dialog.SetWindows(&GlobalApplication.Windows(), third);
    Script({[](host::WindowHandle d) {
        host::WindowHandle list = host::GetDlgItem(d, 1023);
        EXPECT_EQ(ListBoxItems(list), (std::vector<std::u16string>{u"News", u"Mail"}));
        EXPECT_EQ(host::SendMessage(list, host::kLbGetCurSel, 0, 0), 1);
        // Moves the choice away from the row selected at the start, so the result below cannot be
        // the default.
        host::SendMessage(list, host::kLbSetCurSel, 0, 0);
        host::SendMessage(d, host::kWmCommand, 1, 0);
        return 0;
    }});
    EXPECT_EQ(dialog.Run(nullptr), velka::kRunAccepted);
    EXPECT_EQ(dialog.Chosen(), first);
}

}  // namespace
