// The security password as the user gives it: the platform's prompt dialog
// with the language string, typed into a field that hides it, and the
// change of the password that asks for the old one and the new one twice.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;

// The texts of the dialog's windows.
std::vector<std::u16string> WindowTexts(host::WindowHandle dialog) {
    std::vector<std::u16string> texts;
    for (host::WindowHandle child : host::WindowSystem::Current()->GetChildren(dialog))
        texts.push_back(host::WindowSystem::Current()->GetWindowText(child));
    return texts;
}

// The store of the transfer tests with the real prompt: each dialog gets
// the next answer typed into the field that has the keyboard, then OK; an
// answer of "cancel" (or none left) cancels.
class PasswordPromptTest : public velka::testing::TransferStoreTest {
protected:
    void SetUp() override {
        TransferStoreTest::SetUp();
        SetPasswordPrompt(nullptr);
        host::SetDialogAnswerer([this](host::WindowHandle dialog) {
            for (const std::u16string& text : WindowTexts(dialog))
                if (text.size() > 1 && text[0] == u'#') prompts_.push_back(std::string(text.begin(), text.end()));
            if (answers_.empty() || answers_.front() == u"cancel") {
                if (!answers_.empty()) answers_.pop_front();
                return host::kIdCancel;
            }
            for (char16_t unit : answers_.front())
                host::SendMessage(host::GetFocus(), host::kWmChar, unit, 0);
            answers_.pop_front();
            host::SendMessage(dialog, host::kWmCommand, host::kIdOk, 0);
            return 0;
        });
    }

    // Creates the password "secret1" with the prompt of the tests.
    void CreatePassword() {
        SetPasswordPrompt(velka::testing::AnswerPassword);
        velka::testing::GlobalPasswords = {"secret1", "secret1"};
        ASSERT_TRUE(GlobalSecurityStore()->ObtainOrCreatePassword());
        GlobalSecurityStore()->ExpireCachedPassword();
        GlobalSecurityStore()->ForgetKeyMaterial();
        SetPasswordPrompt(nullptr);
    }

    std::deque<std::u16string> answers_;
    std::vector<std::string> prompts_;
};

TEST_F(PasswordPromptTest, TheTypedPasswordArrivesAsUtf8) {
    answers_ = {u"p\u00e4ssword1"};
    SslSecretVector32 password;
    ASSERT_TRUE(PromptPassword(kPromptPassword, password));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(password.Data()), password.Length()), "p\xc3\xa4ssword1");
    EXPECT_EQ(prompts_, std::vector<std::string>{"#21280"});

    answers_ = {u"cancel"};
    password.Assign("left over");
    EXPECT_FALSE(PromptPassword(kPromptPassword, password));
    EXPECT_EQ(password.Length(), 0u);
}

TEST_F(PasswordPromptTest, WithNobodyToAnswerThePromptCancels) {
    host::SetDialogAnswerer(nullptr);
    SslSecretVector32 password;
    EXPECT_FALSE(PromptPassword(kPromptPassword, password));
    EXPECT_EQ(password.Length(), 0u);
}

// The prompts each change shows, and whether the store's password is the
// new one afterwards.
TEST_F(PasswordPromptTest, ChangingThePasswordAsksForTheOldAndTheNewTwice) {
    struct Case {
        const char* name;
        bool existing;
        std::deque<std::u16string> answers;
        bool changed;
        std::vector<std::string> prompts;
    };
    const Case cases[] = {
        {"first password", false, {u"newpass2", u"newpass2"}, true, {"#21320", "#21283"}},
        {"change", true, {u"secret1", u"newpass2", u"newpass2"}, true, {"#21281", "#21282", "#21283"}},
        {"wrong old password, then the right one",
         true,
         {u"wrong1", u"secret1", u"newpass2", u"newpass2"},
         true,
         {"#21281", "#21284", "#21282", "#21283"}},
        {"weak new password asked again",
         true,
         {u"secret1", u"abcdefg", u"newpass2", u"newpass2"},
         true,
         {"#21281", "#21282", "#21282", "#21283"}},
        {"confirmation differs", true, {u"secret1", u"newpass2", u"newpass3"}, false, {"#21281", "#21282", "#21283"}},
        {"cancelled", true, {u"cancel"}, false, {"#21281"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ReleaseSecurityStore();
        std::filesystem::remove_all(root_ / "data");
        std::filesystem::create_directories(root_ / "data");
        ASSERT_TRUE(EnsureSecurityStore());
        if (test.existing) CreatePassword();
        answers_ = test.answers;
        prompts_.clear();
        SecurityStore& store = *GlobalSecurityStore();
        EXPECT_EQ(ChangeSecurityPassword(store), test.changed);
        EXPECT_EQ(prompts_, test.prompts);
        SslSecretVector32 expected;
        expected.Assign(test.changed ? "newpass2" : "secret1");
        EXPECT_EQ(store.CheckPassword(expected), test.changed || test.existing);
    }
}

}  // namespace
