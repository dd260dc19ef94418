#pragma once

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "security/certificates/authority_source.h"
#include "security/certificates/ssl_certificate.h"
#include "security/objects/message_digest.h"
#include "ssl_test_bytes.h"

namespace velka::testing {

// The DER bytes of a file (empty when it cannot be read).
inline Bytes ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Trusted authorities held in memory, found by subject DER.
class MemoryAuthorities : public AuthoritySource {
public:
    void Add(const Bytes& der) { authorities_.push_back(der); }
    bool ForEachAuthorityBySubject(const SslByteVector& subject,
                                   const std::function<bool(const SslByteVector&)>& visit) override {
        for (const Bytes& der : authorities_) {
            SslVector24 vector;
            vector.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
            SslCertificate certificate;
            certificate.SetCertificate(vector);
            SslVector16 name;
            certificate.GetSubjectName(0, name);
            if (SslByteVector::Equals(name, subject) && visit(vector)) return true;
        }
        return true;
    }

private:
    std::vector<Bytes> authorities_;
};

// Makes the test certificates once per test binary with the fixture script
// (python3-cryptography and openssl) into a fresh temporary folder, and
// installs MD5 and SHA-1 templates for the fingerprints.
class CertificateFixture : public ::testing::Test {
protected:
    // Removes the folder at exit.
    struct TemporaryFolder {
        ~TemporaryFolder() {
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    };

    static void SetUpTestSuite() {
        static const TemporaryFolder folder{[] {
            std::string pattern = (std::filesystem::temp_directory_path() / "velka-certs-XXXXXX").string();
            const char* made = mkdtemp(pattern.data());
            const std::string target = made ? made : "";
            const std::string command = "python3 \"" VELKA_SOURCE_DIR
                                        "/tests/security/fixtures/make_test_certificates.py\" \"" +
                                        target + "\"";
            if (target.empty() || std::system(command.c_str()) != 0) return std::filesystem::path();
            return std::filesystem::path(target);
        }()};
        folder_ = folder.path;
        static MessageDigest md5(EVP_md5());
        static MessageDigest sha1(EVP_sha1());
        SslCertificate::SetDigestTemplates(&md5, &sha1);
    }

    void SetUp() override { ASSERT_FALSE(folder_.empty()) << "the certificate fixture script failed"; }
    void TearDown() override { SetAuthoritySource(nullptr); }

    static Bytes Der(const std::string& name) {
        if (name == "details.der")
            return ReadFileBytes(std::filesystem::path(VELKA_SOURCE_DIR) / "tests/security/fixtures" / name);
        return ReadFileBytes(folder_ / name);
    }

    // A chain object over the named certificates, in order.
    static std::unique_ptr<SslCertificate> Chain(const std::vector<std::string>& names) {
        SslVector24List list;
        list.SetCount(static_cast<std::uint32_t>(names.size()));
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Bytes der = Der(names[i]);
            list.At(static_cast<std::uint32_t>(i))->Assign(der.data(), static_cast<std::uint32_t>(der.size()));
        }
        auto chain = std::make_unique<SslCertificate>();
        chain->SetCertificateList(list);
        return chain;
    }

    static std::filesystem::path folder_;
};

inline std::filesystem::path CertificateFixture::folder_;

}  // namespace velka::testing
