#include <gtest/gtest.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "security/dialogs/certificate_dialog_context.h"
#include "security/objects/ssl_public_key.h"
#include "security/transfer/certificate_container.h"
#include "security/transfer/certificate_export.h"
#include "security/transfer/certificate_import.h"
#include "transfer_fixture.h"
#include "url/records/url_manager.h"

namespace {

using namespace velka;

using CertificateTransferTest = velka::testing::TransferStoreTest;
using velka::testing::CountOf;
using velka::testing::FixtureFolder;
using velka::testing::GlobalPasswords;
using velka::testing::ReadFile;
using velka::testing::RunCommand;

TEST_F(CertificateTransferTest, OpensslFilesInstallAsTheirKindsSay) {
    struct Case {
        const char* file;
        CertificateImportKind kind;
        const char* authority;
    };
    const Case cases[] = {
        {"root.der", CertificateImportKind::kAuthority, "Transfer Root"},
        {"root.pem", CertificateImportKind::kAuthority, "Transfer Root"},
        // The key block before the certificate is skipped.
        {"key_then_root.pem", CertificateImportKind::kDecidedByStore, "Transfer Root"},
    };
    for (const Case& test : cases) {
        ReleaseSecurityStore();
        std::filesystem::remove_all(root_ / "data");
        std::filesystem::create_directories(root_ / "data");
        ASSERT_TRUE(EnsureSecurityStore());
        boxes_.clear();
        EXPECT_EQ(Import(test.file, test.kind), 1) << test.file;
        EXPECT_TRUE(boxes_.empty()) << test.file << ": " << (boxes_.empty() ? "" : boxes_[0]);
        EXPECT_TRUE(HasAuthority(test.authority)) << test.file;
    }
}

TEST_F(CertificateTransferTest, ARefusedDialogInstallsNothing) {
    accept_ = false;
    EXPECT_EQ(Import("root.der", CertificateImportKind::kAuthority), 0);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(HasAuthority("Transfer Root"));
}

TEST_F(CertificateTransferTest, AWrongPkcs12PasswordShowsTwoBoxes) {
    GlobalPasswords = {"not the password"};
    EXPECT_EQ(Import("user.p12", CertificateImportKind::kAuthority), 0);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"#21754", "#21329"}));
    EXPECT_TRUE(Names(true).empty());
}

TEST_F(CertificateTransferTest, AUserCertificateNeedsItsKey) {
    // No security password yet: the user is asked for one and refuses.
    EXPECT_EQ(Import("user.der", CertificateImportKind::kUser), 0);
    EXPECT_EQ(boxes_, std::vector<std::string>{"#21323"});
    // With a password but without the key.
    ImportUserBundle();
    boxes_.clear();
    EXPECT_EQ(Import("user2.der", CertificateImportKind::kUser), 0);
    EXPECT_EQ(boxes_, std::vector<std::string>{"#21317"});
    EXPECT_EQ(Names(true), std::vector<std::string>{"Transfer User"});
}

TEST_F(CertificateTransferTest, APkcs12FileInstallsKeyCertificateAndIssuers) {
    ImportUserBundle();
    EXPECT_EQ(Names(true), std::vector<std::string>{"Transfer User"});
    EXPECT_TRUE(HasAuthority("Transfer Intermediate"));
    // The stored key opens under the password to the certificate's key.
    CertificateListEntry* entry = GlobalSecurityStore()->GetEntry(true, 0);
    ASSERT_NE(entry, nullptr);
    GlobalPasswords = {"secret1"};
    SslPublicKey* key = entry->Certificate()->GetPublicKey(0);
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(GlobalSecurityStore()->UnprotectPrivateKey(entry->encrypted_key, entry->key_check, *key));
    delete key;
}

TEST_F(CertificateTransferTest, AnIntermediateDifferingFromTheStoredOneKeepsTheStoredOne) {
    ASSERT_EQ(Import("intermediate.der", CertificateImportKind::kAuthority), 1);
    boxes_.clear();
    // user2, the other intermediate of the same name, and the root.
    EXPECT_EQ(Import("user2_chain.p7b", CertificateImportKind::kAuthority), 1);
    EXPECT_EQ(boxes_, std::vector<std::string>{"#21325"});
    SslVector16 subject;
    SslCertificate intermediate;
    const SslVector32 der = Fixture("intermediate.der");
    intermediate.SetCertificate(der);
    intermediate.GetSubjectName(0, subject);
    CertificateListEntry* kept = GlobalSecurityStore()->FindAuthorityBySubject(subject, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(SslByteVector::Equals(kept->certificate, der));
    EXPECT_TRUE(HasAuthority("Transfer Root"));
}

TEST_F(CertificateTransferTest, BrokenInputEndsInABox) {
    const std::string root = ReadFile(FixtureFolder() / "root.der");
    const std::string pem = ReadFile(FixtureFolder() / "root.pem");
    const std::string inputs[] = {
        root.substr(0, root.size() / 2),                  // truncated DER
        pem.substr(0, pem.find("-----END")),              // PEM without its end line
        "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n",
        std::string("\x30\x03\x02\x01\x01", 5),            // a SEQUENCE of something else
        "just some text, not a certificate at all",
    };
    for (const std::string& input : inputs) {
        boxes_.clear();
        EXPECT_EQ(ImportCertificateContent(nullptr, CertificateImportKind::kAuthority, Content(input), nullptr), 0);
        EXPECT_EQ(boxes_, std::vector<std::string>{"#21329"}) << input.size();
        EXPECT_EQ(dialogs_, 0);
    }
}

// Containers of no certificate and of thousands end in a box before any
// dialog.
TEST_F(CertificateTransferTest, EmptyAndHugeContainersAreRefusedWithABox) {
    const SslVector32 der = Fixture("root.der");
    const unsigned char* cursor = der.Data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(der.Length()));
    ASSERT_NE(certificate, nullptr);
    const std::pair<int, const char*> cases[] = {{0, "#21329"}, {1000, "#21316"}};
    for (const auto& [count, box] : cases) {
        PKCS7* p7 = PKCS7_new();
        ASSERT_EQ(PKCS7_set_type(p7, NID_pkcs7_signed), 1);
        ASSERT_EQ(PKCS7_content_new(p7, NID_pkcs7_data), 1);
        for (int i = 0; i < count; ++i) ASSERT_EQ(PKCS7_add_certificate(p7, certificate), 1);
        SslVector32 container;
        ASSERT_TRUE(container.EncodeWith(i2d_PKCS7, p7));
        PKCS7_free(p7);
        boxes_.clear();
        EXPECT_EQ(ImportCertificateContent(nullptr, CertificateImportKind::kAuthority, container, nullptr), 0);
        EXPECT_EQ(dialogs_, 0);
        EXPECT_EQ(boxes_, std::vector<std::string>{box}) << count;
    }
    X509_free(certificate);
}

TEST_F(CertificateTransferTest, ExportsAreReadByOpensslsCommands) {
    ImportUserBundle();
    ASSERT_EQ(Import("root.der", CertificateImportKind::kAuthority), 1);
    const std::filesystem::path out = root_ / "out";
    struct Case {
        CertificateExportForm form;
        const char* command;
        const char* expected;
        int certificates;
    };
    const Case cases[] = {
        {CertificateExportForm::kDer, "openssl x509 -inform DER -noout -subject -in ", "CN = Transfer User", 0},
        {CertificateExportForm::kPem, "openssl x509 -noout -subject -in ", "CN = Transfer User", 0},
        {CertificateExportForm::kPkcs7, "openssl pkcs7 -inform DER -print_certs -noout -in ", "CN = Transfer Root", 3},
    };
    for (const Case& test : cases) {
        ASSERT_EQ(ExportCertificate(*GlobalSecurityStore(), out.c_str(), true, 0, test.form), 1);
        const std::string text = RunCommand(test.command + out.string());
        EXPECT_NE(text.find(test.expected), std::string::npos) << text;
        if (test.certificates) {
            EXPECT_EQ(CountOf(text, "subject="), test.certificates) << text;
        }
    }
    // The signed data alone is a container of its own.
    ASSERT_EQ(ExportCertificate(*GlobalSecurityStore(), out.c_str(), true, 0, CertificateExportForm::kSignedData), 1);
    const std::string bare = ReadFile(out);
    std::unique_ptr<CertificateContainer> container =
        DecodeCertificateSequence(reinterpret_cast<const unsigned char*>(bare.data()),
                                  static_cast<std::uint32_t>(bare.size()));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->Kind(), CertificateContainerKind::kSignedData);
    EXPECT_EQ(sk_X509_num(container->Certificates()), 3);
    // PKCS #12 with the key, under a new password.
    GlobalPasswords = {"secret1", "Export2x", "Export2x"};
    ASSERT_EQ(ExportPkcs12(*GlobalSecurityStore(), out.c_str(), 0), 1);
    const std::string bundle = RunCommand("openssl pkcs12 -nodes -passin pass:Export2x -in " + out.string());
    EXPECT_EQ(CountOf(bundle, "BEGIN PRIVATE KEY"), 1) << bundle;
    EXPECT_EQ(CountOf(bundle, "BEGIN CERTIFICATE"), 3) << bundle;
    const std::string key_modulus = RunCommand("openssl pkcs12 -nodes -nocerts -passin pass:Export2x -in " + out.string() +
                                        " | openssl rsa -noout -modulus");
    const std::string user_modulus =
        RunCommand("openssl x509 -noout -modulus -in " + (FixtureFolder() / "user.pem").string());
    EXPECT_EQ(key_modulus, user_modulus);
    // A missing entry writes nothing.
    EXPECT_EQ(ExportCertificate(*GlobalSecurityStore(), out.c_str(), true, 5, CertificateExportForm::kDer), 0);
}

// The certificate managers import a file into their working copy of the
// store: an authority in the authority manager, a certificate with its key
// in the personal one; the new lines join each list, and nothing reaches
// the program's store until the working copy is committed.
TEST_F(CertificateTransferTest, TheManagersImportAFileIntoTheirWorkingCopy) {
    UrlManager* manager = nullptr;
    ASSERT_EQ(UrlManager::Create(manager), 0);
    std::filesystem::create_directories(root_ / "import");
    for (const char* name : {"root.der", "user.p12"})
        std::filesystem::copy_file(FixtureFolder() / name, root_ / "import" / name);
    std::ofstream(root_ / "import" / "garbage.crt") << "not a certificate at all";
    {
        CertificateDialogContext authorities(kDialogAuthorityManager);
        std::u16string line;
        int lines = 0;
        while (authorities.GetCertificateListText(lines, line)) ++lines;
        EXPECT_EQ(authorities.ImportCertificateFile(u"\\import\\root.der", nullptr), 1);
        EXPECT_EQ(authorities.LineCacheCount(), lines + 1);
        ASSERT_TRUE(authorities.GetCertificateListText(lines, line));
        EXPECT_EQ(line, u"Transfer Root");
        EXPECT_FALSE(HasAuthority("Transfer Root"));
        // A file that holds no certificate ends in its box, a missing one
        // in nothing; neither adds a line.
        EXPECT_EQ(authorities.ImportCertificateFile(u"\\import\\garbage.crt", nullptr), 1);
        EXPECT_EQ(boxes_, std::vector<std::string>{"#21329"});
        EXPECT_EQ(authorities.ImportCertificateFile(u"\\import\\missing.crt", nullptr), 1);
        EXPECT_EQ(authorities.LineCacheCount(), lines + 1);
    }
    {
        CertificateDialogContext personal(kDialogPersonalManager);
        std::u16string line;
        EXPECT_FALSE(personal.GetCertificateListText(0, line));
        GlobalPasswords = {"export1", "secret1", "secret1"};
        EXPECT_EQ(personal.ImportCertificateFile(u"\\import\\user.p12", nullptr), 1);
        EXPECT_EQ(personal.LineCacheCount(), 1);
        ASSERT_TRUE(personal.GetCertificateListText(0, line));
        EXPECT_EQ(line, u"Transfer User");
        EXPECT_TRUE(Names(true).empty());
    }
    delete manager;
}

}  // namespace
