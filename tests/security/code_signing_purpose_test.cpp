/*
 * Verifies two certificate chains for the code signing purpose, one that has to pass and one that
 * has to fail, after importing a root authority and adding the purpose to the store's side. The
 * chains are read from fixture files into a certificate list, which an SslCertificate then checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/certificates/code_signing_purpose.h"
#include "security/certificates/ssl_certificate.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;
using CodeSigningPurposeTest = velka::testing::TransferStoreTest;

TEST_F(CodeSigningPurposeTest, OnlyACodeSigningCertificateVerifiesForSignedCode) {
    ASSERT_EQ(Import("root.der", CertificateImportKind::kAuthority), 1);
    EXPECT_TRUE(AddCodeSigningPurpose());
    struct Case {
        std::vector<std::string> chain;
        bool signs;
    };
    const Case cases[] = {{{"signer.der"}, true}, {{"user.der", "intermediate.der"}, false}};
    for (const Case& test : cases) {
        // List and chain are new for each case, so an error raised by one chain cannot reach the
        // next.
        SslVector24List list;
        list.SetCount(static_cast<std::uint32_t>(test.chain.size()));
        for (std::size_t i = 0; i < test.chain.size(); ++i) {
            const std::string der = velka::testing::ReadFile(velka::testing::FixtureFolder() / test.chain[i]);
            list.At(static_cast<std::uint32_t>(i))
                ->Assign(reinterpret_cast<const unsigned char*>(der.data()), static_cast<std::uint32_t>(der.size()));
        }
        SslCertificate chain;
        chain.SetCertificateList(list);
        EXPECT_EQ(chain.Verify(CertificatePurpose::kCodeSigning, nullptr), test.signs) << test.chain[0];
        // A refusal has to be recorded as a raised error too, and a success has to leave none.
        EXPECT_EQ(chain.IsRaised(), !test.signs) << test.chain[0];
    }
}

}  // namespace
