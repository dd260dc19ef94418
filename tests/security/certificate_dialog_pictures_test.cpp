#include <gtest/gtest.h>

#include <string>

#include "core/containers/list_head.h"
#include "security/certificates/ssl_certificate.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "security/protocol/ssl_key_exchange.h"
#include "english_texts.h"
#include "tests/host/golden_image.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;

class CertificateDialogPicturesTest : public velka::testing::TransferStoreTest {
protected:
    void SetUp() override {
        TransferStoreTest::SetUp();
        GlobalLanguageTable = &english_;
    }

    // Shows the record and compares the screen while it waits; accepts it.
    void ShowAndCompare(SecurityDialogRecord& record, const char* golden) {
        bool compared = false;
        host::SetDialogAnswerer([&](host::WindowHandle dialog) {
            compared = true;
            EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "security", golden,
                                      64));
            host::SendMessage(dialog, host::kWmCommand, 1, 0);
            return 0;
        });
        (void)QueueSecurityDialog(&record, true);
        EXPECT_TRUE(compared);
    }

    velka::testing::EnglishTexts english_;
};

TEST_F(CertificateDialogPicturesTest, TheInstallationDialogListsTheChain) {
    const std::string names[] = {"intermediate.der", "root.der"};
    SslVector24List list;
    list.SetCount(2);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const std::string der = velka::testing::ReadFile(velka::testing::FixtureFolder() / names[i]);
        list.At(i)->Assign(reinterpret_cast<const unsigned char*>(der.data()), static_cast<std::uint32_t>(der.size()));
    }
    CertificateDialogContext dialog(kDialogInstallAuthority);
    dialog.SetDialogCertificateList(list);
    auto* chain = new SslCertificate();
    chain->SetCertificateList(list);
    dialog.SetDialogChain(chain, false);
    ShowAndCompare(dialog, "install_authority_dialog");
    EXPECT_EQ(dialog.Answer(), 1);
}

TEST_F(CertificateDialogPicturesTest, TheClientCertificateChoiceListsTheCandidates) {
    ImportUserBundle();
    auto* candidates = new ListHead();
    auto* candidate = new ClientCertificateCandidate();
    candidate->entry = GlobalSecurityStore()->GetEntry(true, 0);
    candidate->AppendTo(candidates);
    CertificateDialogContext choice(kDialogClientCertificate);
    choice.SetDialogCandidates(candidates);
    choice.server_text = u"secure.example.com";
    choice.cipher_text = u"TLS v1.0 128 bit AES (RSA/SHA)";
    ShowAndCompare(choice, "client_certificate_choice_dialog");
    ClientCertificateCandidate* chosen = choice.TakeChosenCandidate();
    EXPECT_NE(chosen, nullptr);
    delete chosen;
}

// The security password prompt with a password typed: the field shows
// one star for each character, never the characters.
TEST_F(CertificateDialogPicturesTest, ThePasswordPromptShowsStarsForWhatIsTyped) {
    SetPasswordPrompt(nullptr);
    bool typed = false;
    bool compared = false;
    // Typed first; compared once the dialog has painted what was typed.
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        if (!typed) {
            typed = true;
            for (char16_t unit : std::u16string(u"secret1"))
                host::SendMessage(host::GetFocus(), host::kWmChar, unit, 0);
            return 0;
        }
        compared = true;
        EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "security",
                                  "password_prompt", 64));
        host::SendMessage(dialog, host::kWmCommand, 1, 0);
        return 0;
    });
    SslSecretVector32 password;
    EXPECT_TRUE(PromptPassword(kPromptFirstPassword, password));
    EXPECT_TRUE(compared);
}

}  // namespace
