#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/certificates/ssl_certificate.h"
#include "security/dialogs/certificate_dialog_context.h"
#include "security/protocol/ssl_key_exchange.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;
using CertificateDialogContextTest = velka::testing::TransferStoreTest;

void ListOf(const std::vector<std::string>& names, SslVector24List& list) {
    list.SetCount(static_cast<std::uint32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string der = velka::testing::ReadFile(velka::testing::FixtureFolder() / names[i]);
        list.At(static_cast<std::uint32_t>(i))
            ->Assign(reinterpret_cast<const unsigned char*>(der.data()), static_cast<std::uint32_t>(der.size()));
    }
}

SslCertificate* ChainOf(const SslVector24List& list) {
    auto* chain = new SslCertificate();
    chain->SetCertificateList(list);
    return chain;
}

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST_F(CertificateDialogContextTest, TheSummaryNamesTheProtocolOfTheVersion) {
    struct Case {
        std::uint8_t major;
        std::uint8_t minor;
        const char* protocol;
    };
    const Case cases[] = {{3, 1, "TLS v1.0"}, {3, 0, "SSL v3.0"}, {2, 0, "SSL v2.0"}};
    for (const Case& test : cases) {
        CertificateDialogContext dialog(22221);
        SslVector24List list;
        ListOf({"root.der"}, list);
        dialog.SetDialogCertificateList(list);
        dialog.SetDialogChain(ChainOf(list), false);
        dialog.version_major = test.major;
        dialog.version_minor = test.minor;
        dialog.server_text = u"server.example";
        dialog.cipher_text = u"AES-128";
        dialog.AddDialogComment(21321, nullptr, nullptr);
        const std::string summary = Narrow(dialog.FormatSecuritySummary());
        EXPECT_EQ(summary.rfind(std::string("server.example\r\n#21344 : ") + test.protocol + "   AES-128\r\n\r\n#21321",
                                0),
                  0u)
            << summary;
        // The certificate's details follow.
        EXPECT_NE(summary.find("#21369"), std::string::npos) << summary;
    }
}

TEST_F(CertificateDialogContextTest, AskingPastTheLastLineCountsTheLines) {
    CertificateDialogContext dialog(kDialogInstallAuthority);
    SslVector24List list;
        ListOf({"user.der", "intermediate.der", "root.der"}, list);
    dialog.SetDialogCertificateList(list);
    dialog.SetDialogChain(ChainOf(list), false);
    std::vector<std::string> lines;
    std::u16string line;
    for (int n = 0; dialog.GetCertificateListText(n, line); ++n) lines.push_back(Narrow(line));
    EXPECT_EQ(lines, (std::vector<std::string>{"Transfer User", "Transfer Intermediate", "Transfer Root"}));
    EXPECT_EQ(dialog.LineCacheCount(), 3);
    std::u16string issuer;
    ASSERT_TRUE(dialog.GetCertificateIssuerText(issuer, 0));
    EXPECT_EQ(Narrow(issuer), "Transfer Intermediate");
    // The installation dialog reports its default flags: allowed, no
    // warning.
    std::u16string subject;
    std::u16string summary;
    bool output_a = false;
    bool output_b = false;
    dialog.FormatSecuritySummary(subject, issuer, summary, output_a, output_b);
    EXPECT_TRUE(output_a);
    EXPECT_FALSE(output_b);
}

TEST_F(CertificateDialogContextTest, AcceptingTheFirstCandidateChoosesOne) {
    ImportUserBundle();
    auto* candidates = new ListHead();
    auto* candidate = new ClientCertificateCandidate();
    candidate->entry = GlobalSecurityStore()->GetEntry(true, 0);
    candidate->AppendTo(candidates);
    CertificateDialogContext dialog(3);
    dialog.SetDialogCandidates(candidates);
    std::u16string line;
    ASSERT_TRUE(dialog.GetCertificateListText(0, line));
    EXPECT_EQ(Narrow(line), "Transfer User");
    dialog.selected_line = 0;
    dialog.CertificateDialogCommand(0);
    EXPECT_EQ(dialog.Answer(), 1);
    EXPECT_EQ(dialog.selected_line, 1);
}

TEST_F(CertificateDialogContextTest, DeletingTheLastLineMovesTheSelectionUp) {
    ASSERT_EQ(Import("root.der", CertificateImportKind::kAuthority), 1);
    CertificateDialogContext dialog(kDialogAuthorityManager);
    std::u16string line;
    int count = 0;
    while (dialog.GetCertificateListText(count, line)) ++count;
    ASSERT_GE(count, 2);
    ASSERT_TRUE(dialog.GetCertificateListText(count - 1, line));
    EXPECT_EQ(Narrow(line), "Transfer Root");
    dialog.selected_line = count - 1;
    dialog.CertificateDialogCommand(2);
    EXPECT_EQ(dialog.ActionResult(), 2);
    EXPECT_EQ(dialog.selected_line, count - 2);
    dialog.CertificateDialogCommand(0);
    // Deleted in the working copy (marked until it is committed).
    EXPECT_EQ(dialog.Store()->GetEntry(false, count - 1), nullptr);
    EXPECT_TRUE(HasAuthority("Transfer Root"));
}

TEST_F(CertificateDialogContextTest, AStoredRootIsNotOfferedForInstallation) {
    for (const bool stored : {false, true}) {
        if (stored) {
            ASSERT_EQ(Import("root.der", CertificateImportKind::kAuthority), 1);
        }
        CertificateDialogContext dialog(7);
        SslVector24List list;
        ListOf({"root.der"}, list);
        dialog.SetDialogCertificateList(list);
        dialog.SetDialogChain(ChainOf(list), true);
        EXPECT_EQ(dialog.InstallOffered(), !stored);
        EXPECT_EQ(dialog.heading_id, stored ? 21321 : 21322);
    }
}

TEST_F(CertificateDialogContextTest, TheOfferedInstallationInstallsTheRoot) {
    CertificateDialogContext dialog(7);
    SslVector24List list;
        ListOf({"root.der"}, list);
    dialog.SetDialogCertificateList(list);
    dialog.SetDialogChain(ChainOf(list), true);
    ASSERT_TRUE(dialog.InstallOffered());
    dialog.CertificateDialogCommand(2);
    EXPECT_EQ(dialog.ActionResult(), 1);
    EXPECT_TRUE(HasAuthority("Transfer Root"));
}

}  // namespace
