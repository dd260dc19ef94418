// What the user is asked about a server's certificate, over real
// connections: openssl s_server for TLS 1.0 and the SSL 2.0 peer, with
// certificates made by the fixture under an authority the store holds.
// Each warning is answered both ways: refused, the connection fails with
// the warning's error; accepted, the page comes. The warnings of the main
// kinds are compared with pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/language/language_table.h"
#include "english_texts.h"
#include "platform/host/window_system.h"
#include "secure_connection_fixture.h"
#include "security/certificates/certificate_details.h"
#include "tests/host/golden_image.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The server certificates, made once for the suite.
const std::string& ServerCertificates() {
    static TemporaryFolder made;
    static const std::string folder = [] {
        const std::string command = "python3 '" VELKA_SOURCE_DIR
                                    "/tests/security/fixtures/make_server_certificates.py' '" +
                                    made.Path() + "'";
        return std::system(command.c_str()) == 0 ? made.Path() : std::string();
    }();
    return folder;
}

enum class Server { kTls, kSsl2 };

struct WarningCase {
    const char* name;
    const char* certificate;
    Server server;
    const char* suites;
    // The authority's flags in the store: warn before use, distrusted.
    bool warn_authority;
    bool distrusted_authority;
    // The dialog kind shown (0: none) and the error of a refusal.
    int kind;
    SslErrorPair refusal;
    // The picture of the warning, none when empty.
    const char* golden;
};

class CertificateWarningTest : public SecureConnectionTest {
protected:
    void SetUp() override {
        SecureConnectionTest::SetUp();
        ASSERT_FALSE(ServerCertificates().empty()) << "the certificate fixture script failed";
        saved_texts_ = GlobalLanguageTable;
        GlobalLanguageTable = &english_;
        CreateSecurityDialogQueue();
    }
    void TearDown() override {
        host::SetDialogAnswerer(nullptr);
        DestroySecurityDialogQueue();
        GlobalLanguageTable = saved_texts_;
        SecureConnectionTest::TearDown();
    }

    // The store holds the fixture's authority with the case's flags.
    void InstallAuthority(const WarningCase& test) {
        SecurityStore& store = *GlobalSecurityStore();
        ASSERT_EQ(store.Load(kLoadPersonal | kLoadAuthorities), 0);
        const Bytes der = ReadFileBytes(ServerCertificates() + "/authority.der");
        SslVector24List list;
        list.SetCount(1);
        list.At(0)->Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        // An earlier case's entry goes first, with its flags.
        for (int index = 0; CertificateListEntry* entry = store.GetEntry(false, index);) {
            if (SslByteVector::Equals(entry->certificate, *list.At(0))) ASSERT_TRUE(store.DeleteEntry(false, index));
            else ++index;
        }
        CertificateDetails details;
        ASSERT_EQ(store.InstallCertificates(CertificateImportKind::kAuthority, list, test.warn_authority,
                                            test.distrusted_authority, 0, details),
                  0u);
    }

    bool StartServer(const WarningCase& test) {
        const std::string base = ServerCertificates() + "/" + test.certificate;
        if (test.server == Server::kSsl2) return StartPeerWith(base + ".pem", base + ".key", {});
        return StartTlsServerWith(base + ".pem", base + ".key", test.suites);
    }

    // A host record of its own for each run: nothing accepted before.
    void FreshHost() {
        ForgetSslSessions();
        delete host_;
        host_ = nullptr;
        ASSERT_EQ(HostRecord::Create("localhost", host_), 0);
    }

    EnglishTexts english_;
    LanguageTable* saved_texts_ = nullptr;
};

TEST_F(CertificateWarningTest, EachProblemIsAskedAboutAndAnsweredBothWays) {
    const WarningCase cases[] = {
        {"self-signed", "self_signed", Server::kTls, "AES128-SHA", false, false, 7, {kSslClassFatal, kSslUnknownCa},
         "warning_unknown_authority"},
        {"another host's", "other_host", Server::kTls, "AES128-SHA", false, false, 5,
         {kSslClassFatal, kSslAccessDenied}, "warning_wrong_host"},
        {"expired", "expired", Server::kTls, "AES128-SHA", false, false, 10, {kSslClassFatal, kSslCertificateExpired},
         "warning_expired"},
        {"weak security of SSL 2.0", "localhost", Server::kSsl2, "", false, false, 14,
         {kSslClassFatal, kSslInsufficientSecurity}, "warning_weak_security"},
        {"no encryption", "localhost", Server::kTls, "NULL-SHA", false, false, 16, {kSslClassFatal, kSslNotEncrypted},
         nullptr},
        {"an authority to warn about", "localhost", Server::kTls, "AES128-SHA", true, false, 4,
         {kSslClassFatal, kSslAccessDenied}, nullptr},
        {"a distrusted authority", "localhost", Server::kTls, "AES128-SHA", false, true, 0,
         {kSslClassFatal, kSslAccessDenied}, nullptr},
        {"nothing wrong", "localhost", Server::kTls, "AES128-SHA", false, false, 0, {}, nullptr},
    };
    for (const WarningCase& test : cases) {
        SCOPED_TRACE(test.name);
        Configure(test.server == Server::kSsl2, true, true);
        // Every suite of SSL 3.0 and TLS, the one without encryption too.
        const int every[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        (void)GlobalSecurityStore()->SetCipherChoices(false, 13, every);
        InstallAuthority(test);
        ASSERT_TRUE(StartServer(test));
        for (const bool accept : {false, true}) {
            SCOPED_TRACE(accept ? "accepted" : "refused");
            FreshHost();
            int shown = 0;
            int kind = 0;
            host::SetDialogAnswerer([&](host::WindowHandle dialog) {
                ++shown;
                if (auto* context = dynamic_cast<CertificateDialogContext*>(OpenCertificateDialogState()))
                    kind = context->Kind();
                if (test.golden && !accept) {
                    EXPECT_TRUE(MatchesGolden(host::WindowSystem::Current()->GetFramebuffer().GetSurface(),
                                              "security", test.golden, 64));
                }
                host::SendMessage(dialog, host::kWmCommand, accept ? 1 : 2, 0);
                return 0;
            });
            PageReader* reader = Load();
            EXPECT_EQ(shown, test.kind != 0 ? 1 : 0);
            EXPECT_EQ(kind, test.kind);
            const bool refused = test.refusal.error_class != kSslClassNone && (!accept || test.kind == 0);
            if (refused) {
                EXPECT_EQ(reader->answer, "");
                ASSERT_FALSE(connection_->reported.empty());
                EXPECT_EQ(connection_->reported.front(), test.refusal);
                EXPECT_EQ(reader->failure, 70376);
                EXPECT_NE(reader->error_text.find(u"localhost"), std::u16string::npos);
            } else {
                EXPECT_NE(reader->answer.find(kPage), std::string::npos) << reader->failure;
            }
            Drop();
        }
        peer_.Stop();
    }
}

}  // namespace
