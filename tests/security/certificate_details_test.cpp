#include <gtest/gtest.h>

#include <map>
#include <string>

#include "certificate_fixture.h"
#include "core/language/language_table.h"
#include "security/certificates/certificate_details.h"

namespace {

using namespace velka;
using namespace velka::testing;

// The labels of the shipped English texts.
class DetailLabels : public LanguageTable {
public:
    int GetString(int id, UniString& out) const override {
        static const std::map<int, const char*> kTexts = {
            {21346, "Modulus"}, {21348, "Public exponent"}, {21364, "Public key"},
            {21365, "Unknown extension "}, {21367, "Unknown algorithm "}, {21368, "Version"},
            {21369, "Serial number"}, {21370, "Valid from"}, {21371, "Valid until"},
            {21372, "Fingerprint"}, {21373, "Public key algorithm"}, {21374, "Signature algorithm"},
            {21375, "Extensions"}, {21376, " (critical)"}, {21461, " Key: "},
        };
        const auto found = kTexts.find(id);
        out.SetLatin1OrThrow(found == kTexts.end() ? "" : found->second);
        return out.Length();
    }
};

std::string Narrow(const TextBuffer& text) {
    std::string narrow;
    const std::uint32_t length = text.Length();
    for (std::uint32_t i = 0; i < length; ++i) narrow += static_cast<char>(text.Storage()[i]);
    return narrow;
}

class CertificateDetailsTest : public CertificateFixture {
protected:
    void SetUp() override {
        CertificateFixture::SetUp();
        saved_ = GlobalLanguageTable;
        GlobalLanguageTable = &labels_;
    }
    void TearDown() override {
        GlobalLanguageTable = saved_;
        CertificateFixture::TearDown();
    }

    struct Formatted {
        bool filled;
        std::string text;
        std::string subject;
        std::string issuer;
    };

    static Formatted Describe(const std::string& name) {
        auto chain = Chain({name});
        CertificateDetails details;
        const bool filled = chain->FillDetails(0, details);
        TextBuffer text;
        TextBuffer subject;
        TextBuffer issuer;
        EXPECT_EQ(FormatCertificateDetails(details, text, subject, issuer), 0);
        return {filled, Narrow(text), Narrow(subject), Narrow(issuer)};
    }

    DetailLabels labels_;
    LanguageTable* saved_ = nullptr;
};

TEST_F(CertificateDetailsTest, DetailTextMatchesTheGoldenText) {
    const Formatted formatted = Describe("details.der");
    ASSERT_TRUE(formatted.filled);
    const Bytes golden = ReadFileBytes(std::filesystem::path(VELKA_SOURCE_DIR) /
                                       "tests/security/fixtures/details.golden.txt");
    EXPECT_EQ(formatted.text, std::string(golden.begin(), golden.end()));
    EXPECT_EQ(formatted.subject, "details.example.com\r\nVelka Test");
    EXPECT_EQ(formatted.issuer, "Velka Test Root\r\nVelka Test");
}

TEST_F(CertificateDetailsTest, VersionsAndSerialsShowAsTheyAre) {
    struct Case {
        const char* name;
        const char* lines;
    };
    const Case cases[] = {
        {"leaf.der", "Version: 3\r\nSerial number: 16909060\r\n"},
        {"v1.der", "Version: 1\r\n"},
        {"long_serial.der", "Version: 3\r\nSerial number: 0x7F0102030405060708090A0B0C0D0E0F\r\n"},
    };
    for (const Case& test : cases) {
        const Formatted formatted = Describe(test.name);
        EXPECT_TRUE(formatted.filled) << test.name;
        EXPECT_EQ(formatted.text.rfind(test.lines, 0), 0u) << test.name << "\n" << formatted.text;
    }
}

TEST_F(CertificateDetailsTest, NamesKeepControlBytesEscaped) {
    const Formatted formatted = Describe("control_bytes.der");
    EXPECT_EQ(formatted.subject, "Bell\\x07Name\r\nGr\xfcn\r\nZ\xfcrich");
}

TEST_F(CertificateDetailsTest, AStoredKeyShowsOnlyItsBytes) {
    CertificateDetails details;
    details.stored_key = true;
    ASSERT_EQ(details.stored_key_text.SetLatin1("RSA"), 0);
    const unsigned char bytes[] = {0x0A, 0xFF, 0x10};
    details.stored_key_bytes.Assign(bytes, 3);
    details.version = 3;
    TextBuffer text;
    TextBuffer subject;
    TextBuffer issuer;
    ASSERT_EQ(FormatCertificateDetails(details, text, subject, issuer), 0);
    EXPECT_EQ(Narrow(text), "RSA Key: 0A FF 10");
    EXPECT_EQ(subject.Length(), 0u);
}

TEST_F(CertificateDetailsTest, ThousandsOfExtensionsStayBounded) {
    // A certificate with 3000 extensions of an unknown type, each holding
    // control bytes, signed by a throwaway key.
    constexpr int kCount = 3000;
    EVP_PKEY* key = EVP_RSA_gen(1024);
    X509* certificate = X509_new();
    ASSERT_TRUE(key && certificate);
    X509_set_version(certificate, 2);
    X509_gmtime_adj(X509_getm_notBefore(certificate), 0);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    ASN1_OBJECT* object = OBJ_txt2obj("1.3.6.1.4.1.99999.1", 1);
    ASN1_OCTET_STRING* value = ASN1_OCTET_STRING_new();
    const unsigned char raw[] = {0x04, 0x03, 0x07, 0x0D, 0x41};
    ASN1_OCTET_STRING_set(value, raw, sizeof raw);
    for (int i = 0; i < kCount; ++i) {
        X509_EXTENSION* extension = X509_EXTENSION_create_by_OBJ(nullptr, object, 0, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(certificate, key, EVP_sha256());
    STACK_OF(X509)* stack = sk_X509_new_null();
    sk_X509_push(stack, certificate);
    SslCertificate chain;
    chain.SetFromLibraryChain(stack);
    CertificateDetails details;
    ASSERT_TRUE(chain.FillDetails(0, details));
    EXPECT_EQ(details.extension_count, kCount);
    TextBuffer text;
    TextBuffer subject;
    TextBuffer issuer;
    ASSERT_EQ(FormatCertificateDetails(details, text, subject, issuer), 0);
    const std::string narrow = Narrow(text);
    EXPECT_LT(narrow.size(), kCount * 100u);
    EXPECT_NE(narrow.find("\r\n  Unknown extension 1 3 6 1 4 1 99999 1: ...\\x0DA"), std::string::npos);
    sk_X509_pop_free(stack, X509_free);
    ASN1_OBJECT_free(object);
    ASN1_OCTET_STRING_free(value);
    EVP_PKEY_free(key);
}

}  // namespace
