/*
 * Opens the certificate dialog over certificates that OpenSSL makes during the test.
 * CertificateState stands on the supplying side: the dialog asks it for list lines, details and
 * the summary, and reports the closing command back to it. ShowCertificateDialog returns only when
 * the dialog is closed, so the checks on the open window sit in the answerer, which also sends the
 * command that closes it. The state is examined after that.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/width_conversion.h"
#include "platform/dialogs/certificate_dialog.h"
#include "platform/host/dialog_box.h"
#include "platform/host/window_messages.h"
#include "platform/host/window_system.h"
#include "dialogs/control_texts.h"
#include "tests/host/golden_image.h"
#include "windows/window_fixture.h"

namespace {

// A self-signed certificate made now, with the subject's common name.
std::unique_ptr<X509, void (*)(X509*)> MakeCertificate(const char* common_name, long serial) {
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, void (*)(X509*)> certificate(X509_new(), X509_free);
    // The version field counts from zero, so 2 stands for X.509 version 3.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600L * 24 * 365);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Velka Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(common_name), -1, -1, 0);
    // The issuer is the subject's own name, which makes the certificate self-signed. name points
    // into the certificate and must not be freed.
    X509_set_issuer_name(certificate.get(), name);
    X509_set_pubkey(certificate.get(), key.get());
    // Signing comes last because the signature covers the names, the dates and the public key; a
    // change after it would leave the signature wrong.
    X509_sign(certificate.get(), key.get(), EVP_sha256());
    return certificate;
}

std::string OneLine(X509_NAME* name) {
    char buffer[256];
    X509_NAME_oneline(name, buffer, sizeof buffer);
    return buffer;
}

// The security layer's side, over certificates made by OpenSSL: the list
// shows each subject, the details of the first one.
class CertificateState : public velka::CertificateDialogState {
public:
    CertificateState() {
        // The serial is the size before the push plus one, so the two certificates get 1 and 2.
        for (const char* name : {"www.example.com", "Example Root CA"})
            certificates_.push_back(MakeCertificate(name, static_cast<long>(certificates_.size() + 1)));
        X509* first = certificates_[0].get();
        // The lines hold only what is the same in each run. The key and the dates are new every
        // time and would make the golden image differ.
        details.push_back(u"Subject: " + velka::WidenedString(OneLine(X509_get_subject_name(first))));
        details.push_back(u"Issuer: " + velka::WidenedString(OneLine(X509_get_issuer_name(first))));
        details.push_back(u"Serial: " + velka::WidenedString(std::to_string(ASN1_INTEGER_get(X509_get_serialNumber(first)))));
    }
    std::u16string FormatSecuritySummary() override { return u"TLS 1.3 AES-256-GCM\r\nServer certificate verified"; }
    bool GetCertificateListText(int n, std::u16string& out) override {
        if (n < 0 || n >= static_cast<int>(certificates_.size())) return false;
        char buffer[128] = {};
        X509_NAME_get_text_by_NID(X509_get_subject_name(certificates_[n].get()), NID_commonName, buffer, sizeof buffer);
        out = velka::WidenedString(buffer);
        return true;
    }
    // The pointer leads into details, so that vector must be filled before the dialog opens and
    // left alone until it closes. An index past the end gives null.
    const char16_t* GetCertificateListEntry(int n) override {
        if (n < 0 || n >= static_cast<int>(details.size())) return nullptr;
        return details[n].c_str();
    }
    void CertificateDialogCommand(int kind) override { commands.push_back(kind); }

    std::vector<int> commands;
    std::vector<std::u16string> details;

private:
    std::vector<std::unique_ptr<X509, void (*)(X509*)>> certificates_;
};

class CertificateDialogTest : public WindowTest {
protected:
    void TearDown() override {
        // The answerers capture locals of a test by reference, so they must not outlive it.
        host::SetDialogAnswerer(nullptr);
        WindowTest::TearDown();
    }
    static std::vector<std::u16string> ListLines(host::WindowHandle dialog) { return ListBoxItems(host::GetDlgItem(dialog, 1008)); }
};

TEST_F(CertificateDialogTest, TheListAndDetailsComeFromTheStateAndConfirmReportsTheLine) {
    CertificateState state;
    // The list has two lines, so 7 cannot be the result of a choice. Finding 1 afterwards shows
    // that confirming wrote the line.
    state.selected_line = 7;
    bool compared = false;
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        EXPECT_EQ(velka::OpenCertificateDialogState(), &state);
        EXPECT_EQ(ListLines(dialog), (std::vector<std::u16string>{u"www.example.com", u"Example Root CA"}));
        std::u16string details = host::GetDlgItemText(dialog, 1027);
        EXPECT_EQ(details.rfind(u"- Subject: /O=Velka Test/CN=www.example.com\r\n- Issuer: ", 0), 0u) << std::string(details.begin(), details.end());
        // The picture is compared once, on the first call, before the selection below changes what
        // is drawn.
        if (!compared) {
            compared = true;
            EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(), "platform",
                                      "certificate_dialog", 64));
        }
        host::SendMessage(host::GetDlgItem(dialog, 1008), host::kLbSetCurSel, 1, 0);
        host::SendMessage(dialog, host::kWmCommand, 1, 0);
        return 0;
    });
    EXPECT_EQ(velka::ShowCertificateDialog(&state), 0);
    EXPECT_TRUE(compared);
    EXPECT_EQ(state.commands, std::vector<int>{0});
    EXPECT_EQ(state.selected_line, 1);
    EXPECT_EQ(velka::OpenCertificateDialogState(), nullptr);
}

TEST_F(CertificateDialogTest, TheSummaryModesShowTheFirstLineAndCancelKeepsTheSelection) {
    CertificateState state;
    state.mode = 3;
    // With the three lines from the constructor there are 153 entries, of which the dialog shows
    // the first 100.
    for (int i = 0; i < 150; ++i) state.details.push_back(u"entry");
    host::SetDialogAnswerer([&](host::WindowHandle dialog) {
        EXPECT_EQ(ListLines(dialog), std::vector<std::u16string>{u"TLS 1.3 AES-256-GCM"});
        std::u16string details = host::GetDlgItemText(dialog, 1027);
        std::size_t entries = 0;
        // The first entry is found at the start of the text and the later ones by the line break
        // in front of their dash, so a dash inside an entry is not counted.
        for (std::size_t at = details.find(u"- "); at != std::u16string::npos; at = details.find(u"\r\n- ", at + 1)) ++entries;
        EXPECT_EQ(entries, 100u);
        host::SendMessage(dialog, host::kWmCommand, 40033, 0);
        return 0;
    });
    velka::ShowCertificateDialog(&state);
    EXPECT_EQ(state.commands, std::vector<int>{1});
    // The test never sets selected_line, so 0 is the value it started with.
    EXPECT_EQ(state.selected_line, 0);
}

}  // namespace
