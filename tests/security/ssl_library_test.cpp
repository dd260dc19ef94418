#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "crypto_test_support.h"
#include "security/objects/ssl_cipher.h"
#include "security/objects/digest_algorithm.h"
#include "security/setup/cipher_suite.h"
#include "security/setup/ssl_library.h"

namespace {

using namespace velka;
using namespace velka::testing;

class SslLibraryTest : public ::testing::Test {
protected:
    void TearDown() override { ShutdownSslLibrary(); }
};

TEST_F(SslLibraryTest, EveryAlgorithmIsThereWithTheLegacyProvider) {
    ASSERT_TRUE(EnsureSslLibrary());
    EXPECT_TRUE(IsSslLibraryInitialised());
    for (int slot = 0; slot < kCipherSlotCount; ++slot) EXPECT_NE(GetCipherSlot(slot), nullptr) << slot;
    EXPECT_EQ(GetTripleDesCipher()->GetKind(), SslCipherKind::kTripleDes);
    EXPECT_EQ(GetCipherSlot(1)->GetKind(), SslCipherKind::kRc4);
    EXPECT_EQ(GetCipherSlot(0)->GetKind(), SslCipherKind::kNone);
    EXPECT_EQ(GetDigestSlot(kDigestSlotMd5)->GetKind(), DigestKind::kMd5);
    EXPECT_EQ(GetDigestSlot(kDigestSlotSha1)->GetSize(), 20u);
    EXPECT_EQ(GetDigestSlot(0), nullptr);
    EXPECT_NE(GetCertificateFactory(), nullptr);
    EXPECT_NE(GetRsaKeyObject(), nullptr);
    // A second set-up changes nothing.
    SslCipher* rc4 = GetCipherSlot(1);
    EXPECT_TRUE(EnsureSslLibrary());
    EXPECT_EQ(GetCipherSlot(1), rc4);
}

TEST_F(SslLibraryTest, NineteenSuitesBecomeAvailableInTableOrder) {
    ASSERT_TRUE(EnsureSslLibrary());
    ListHead suites;
    BuildAvailableCipherSuites(suites);
    ASSERT_EQ(suites.Count(), kCipherSuiteRowCount);
    std::vector<std::string> codes;
    for (ListLink* link = suites.First(); link; link = link->Next()) {
        const auto* suite = static_cast<const CipherSuite*>(link);
        codes.push_back(Hex(suite->family == CipherSuiteFamily::kSsl3 ? suite->code : suite->ssl2_kind,
                            suite->family == CipherSuiteFamily::kSsl3 ? 2 : 3));
    }
    const std::vector<std::string> expected = {"0001", "0002", "0006", "0003", "0008", "0062", "0064",
                                               "0009", "000a", "0004", "0005", "002f", "0035", "040080",
                                               "020080", "060040", "030080", "0700c0", "010080"};
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(GetAvailableCipherSuite(kCipherSuiteRowCount), nullptr);
    const CipherSuite* aes = FindCipherSuiteByCode(suites, 0x00, 0x35);
    ASSERT_NE(aes, nullptr);
    EXPECT_EQ(aes->key_length, 32);
    EXPECT_EQ(aes->security_level, 3);
    EXPECT_EQ(std::u16string(aes->description.Text()), u"256 bit AES (RSA/SHA)");
    EXPECT_EQ(Hex(aes->ssl2_kind, 3), "000035");
    const unsigned char kind[3] = {0x07, 0x00, 0xC0};
    const CipherSuite* triple = FindCipherSuiteBySsl2Kind(suites, kind);
    ASSERT_NE(triple, nullptr);
    EXPECT_EQ(Hex(triple->code, 2), "ffff");
    EXPECT_EQ(triple->cipher, GetTripleDesCipher());
    const CipherSuite* exported = FindCipherSuiteByCode(suites, 0x00, 0x62);
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->export_rsa_bits, 1024);
    EXPECT_EQ(exported->export_key_length, 8);
    EXPECT_EQ(exported->server_key_params_kind, 2);
    while (ListLink* link = suites.First()) static_cast<CipherSuite*>(link)->Release();
}

TEST_F(SslLibraryTest, NothingIsAvailableAfterShutDown) {
    ASSERT_TRUE(EnsureSslLibrary());
    ShutdownSslLibrary();
    EXPECT_FALSE(IsSslLibraryInitialised());
    EXPECT_EQ(GetCipherSlot(1), nullptr);
    EXPECT_EQ(GetAvailableCipherSuite(0), nullptr);
    ASSERT_TRUE(EnsureSslLibrary());
    std::unique_ptr<CipherSuite> first(GetAvailableCipherSuite(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Hex(first->code, 2), "0001");
}

}  // namespace
