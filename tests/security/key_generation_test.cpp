/*
 * Generates RSA keys with GenerateKeyRequest and lets the openssl command line judge the requests.
 * Each fixture test gets its own temporary device root, with a new security store and scripted
 * password answers. A request goes from output_ through WriteRequest into a file, and the public
 * key openssl extracts from it is compared with the one StoredPublicKeyIdentifier recovers from
 * the encrypted private key in the store. One test also has a certificate issued for the request
 * and imports it; the last two make sure that a cancelled or oversized request leaves neither
 * output nor a stored key.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "platform/host/file_system.h"
#include "security/keygen/key_generation.h"
#include "security/setup/ssl_library.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "security/transfer/certificate_import.h"
#include "security/transfer/key_identifier.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;

using velka::testing::AnswerPassword;
using velka::testing::GlobalPasswords;
using velka::testing::RunCommand;

TEST(KeyGeneration, SizesRunFrom512To3072) {
    // Sizes grow by 256 bits a step, 256 * (index + 1): index 3 gives 1024 and index 11 gives
    // 3072. Index 0 breaks the rule and gives 0, like the indexes beyond either end.
    const int cases[][2] = {{0, 0}, {1, 512}, {2, 768}, {3, 1024}, {11, 3072}, {12, 0}, {-1, 0}};
    for (const auto& [index, bits] : cases) EXPECT_EQ(KeySizeFromIndex(index), bits) << index;
}

// A store in a fresh data folder; the password is given by the test.
class KeyGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root_ can
        // take the path only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-keygen-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        // Key generation feeds the cache folder's files to the generator.
        std::filesystem::create_directories(root_ / "cache");
        std::ofstream(root_ / "cache" / "page.html") << "<p>cached page</p>";
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
        GetFolder(kFolderCache)->SetPath(u"\\cache\\");
        SetPasswordPrompt(AnswerPassword);
        // Creating a password takes two answers, the password and its confirmation. Answers are
        // used up, so a later prompt needs the list filled again.
        GlobalPasswords = {"secret1", "secret1"};
        ASSERT_TRUE(EnsureSecurityStore());
    }
    void TearDown() override {
        // The prompt, store, folder table and device root are global and would carry over into the
        // next test. The store is released while its folders still exist, and the files go last.
        SetPasswordPrompt(nullptr);
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    // Writes the request text as a file openssl reads.
    std::string WriteRequest(const char* text, bool spkac) {
        const std::filesystem::path path = root_ / "request";
        // The stream is flushed and closed when the function returns, before the caller can pass
        // the path to openssl.
        std::ofstream out(path);
        if (spkac) {
            std::string joined(text);
            // openssl reads SPKAC as one name=value line, so the line breaks in the base64 text
            // have to go.
            std::erase(joined, '\n');
            out << "SPKAC=" << joined << "\n";
        } else {
            // The END marker follows the text directly, so the text must bring its own final
            // newline for the marker to start a line, as PEM requires.
            out << "-----BEGIN CERTIFICATE REQUEST-----\n" << text << "-----END CERTIFICATE REQUEST-----\n";
        }
        return path.string();
    }

    // The stored key's public part in PKCS #1, opened under the password.
    std::string StoredPublicKeyIdentifier() {
        SecurityStore* store = GlobalSecurityStore();
        CertificateListEntry* entry = store->GetEntry(true, 0);
        // Failures come back as short texts instead of key bytes, so a comparison with openssl's
        // output fails and names the step that went wrong.
        if (!entry) return "no entry";
        GlobalPasswords = {"secret1"};
        if (!store->ObtainPassword()) return "no password";
        SslSecretVector32 der;
        const UnprotectResult opened =
            UnprotectWithPassword(entry->encrypted_key, entry->key_check, der, store->KeyMaterial(), kKeyCheckText);
        // Dropped before the result is examined, so the password does not stay cached when the key
        // failed to open.
        store->ExpireCachedPassword();
        if (opened != UnprotectResult::kVerified) return "not opened";
        // d2i_AutoPrivateKey moves the pointer it is given past the bytes it read, so it gets a
        // separate cursor.
        const unsigned char* cursor = der.Data();
        EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &cursor, static_cast<long>(der.Length()));
        SslVector32 public_der;
        SslVector16 identifier;
        const bool made = PublicKeyIdentifier(key, public_der, identifier);
        EVP_PKEY_free(key);
        if (!made || !SslByteVector::Equals(identifier, entry->key_identifier)) return "identifier differs";
        // DER may contain zero bytes, so the length is passed rather than letting the first zero
        // end the string.
        return std::string(reinterpret_cast<const char*>(public_der.Data()), public_der.Length());
    }

    std::filesystem::path root_;
    char output_[kKeyRequestRoom] = {};
};

TEST_F(KeyGenerationTest, ASignedPublicKeyAndChallengeVerifiesWithOpenssl) {
    ASSERT_EQ(GenerateKeyRequest(KeyRequestFormat::kSignedPublicKeyAndChallenge, "the challenge", 1024, output_,
                                 sizeof output_, u"example.com", nullptr),
              1);
    const std::string text = RunCommand("openssl spkac -verify -in " + WriteRequest(output_, true));
    EXPECT_NE(text.find("Signature OK"), std::string::npos) << text;
    EXPECT_NE(text.find("Challenge String: the challenge"), std::string::npos) << text;
    // The request's key is the stored one.
    const std::string request_key = RunCommand("openssl spkac -noout -pubkey -in " + WriteRequest(output_, true) +
                                               " | openssl rsa -pubin -RSAPublicKey_out -outform DER 2>/dev/null");
    EXPECT_EQ(request_key, StoredPublicKeyIdentifier());
}

TEST_F(KeyGenerationTest, APkcs10RequestVerifiesAndCarriesTheStoredKey) {
    struct Case {
        const char* challenge;
        const char* subject;
    };
    // An empty challenge falls back to a fixed subject; any other challenge becomes the common
    // name.
    const Case cases[] = {{"", "CN = Certificate request generated by Velka"}, {"Jane Doe", "CN = Jane Doe"}};
    for (const Case& test : cases) {
        // StoredPublicKeyIdentifier looks at entry 0 only, so each case starts from an emptied
        // data folder where the new key is the sole entry. The new store has no password either,
        // hence the two answers below.
        ReleaseSecurityStore();
        std::filesystem::remove_all(root_ / "data");
        std::filesystem::create_directories(root_ / "data");
        ASSERT_TRUE(EnsureSecurityStore());
        GlobalPasswords = {"secret1", "secret1"};
        ASSERT_EQ(GenerateKeyRequest(KeyRequestFormat::kPkcs10, test.challenge, 512, output_, sizeof output_,
                                     nullptr, nullptr),
                  1);
        const std::string path = WriteRequest(output_, false);
        const std::string text = RunCommand("openssl req -verify -noout -subject -in " + path);
        EXPECT_NE(text.find("verify OK"), std::string::npos) << text;
        EXPECT_NE(text.find(test.subject), std::string::npos) << text;
        // The request's public key, in PKCS #1, is the stored key's.
        const std::string request_key =
            RunCommand("openssl req -noout -pubkey -in " + path + " | openssl rsa -pubin -RSAPublicKey_out -outform DER 2>/dev/null");
        EXPECT_EQ(request_key, StoredPublicKeyIdentifier());
    }
}

// The whole round: the request goes to an authority (openssl x509 -req
// signs it), and the certificate it issues, imported as a user certificate,
// joins the stored key in one personal entry.
TEST_F(KeyGenerationTest, TheIssuedCertificateJoinsItsStoredKey) {
    ASSERT_EQ(GenerateKeyRequest(KeyRequestFormat::kPkcs10, "Key Holder", 1024, output_, sizeof output_, u"ca.example",
                                 nullptr),
              1);
    const std::string folder = root_.string();
    const std::string issued = RunCommand(
        "cd '" + folder + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30"
        " -subj '/CN=Key Authority' -addext basicConstraints=critical,CA:TRUE"
        " && openssl x509 -req -in '" + WriteRequest(output_, false) + "' -CA ca.pem -CAkey ca.key -set_serial 9"
        " -days 30 -outform DER -out user.der");
    ASSERT_EQ(issued.find("FAILED"), std::string::npos) << issued;
    std::ifstream in(root_ / "user.der", std::ios::binary);
    const std::string der((std::istreambuf_iterator<char>(in)), {});
    SslVector32 content;
    content.Assign(reinterpret_cast<const unsigned char*>(der.data()), static_cast<std::uint32_t>(der.size()));
    host::WindowSystem system{host::DeviceConfig()};
    host::SetDialogAnswerer([](host::WindowHandle dialog) {
        host::SendMessage(dialog, host::kWmCommand, 1, 0);
        return 0;
    });
    std::vector<std::string> boxes;
    host::SetMessageBoxAnswerer([&boxes](const host::MessageBoxRequest& request) {
        boxes.emplace_back(request.text.begin(), request.text.end());
        return host::DefaultMessageBoxAnswer(request.style);
    });
    const int installed = ImportCertificateContent(nullptr, CertificateImportKind::kUser, content, nullptr);
    // Both answerers are removed before the first ASSERT that could leave the test early; the
    // message box one refers to the local boxes.
    host::SetDialogAnswerer(nullptr);
    host::SetMessageBoxAnswerer(nullptr);
    // The issuer is not stored: the issuer-problem dialog was accepted.
    EXPECT_EQ(installed, 1);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    SecurityStore* store = GlobalSecurityStore();
    ASSERT_NE(store->GetEntry(true, 0), nullptr);
    EXPECT_EQ(store->GetEntry(true, 1), nullptr);
    EXPECT_TRUE(SslByteVector::Equals(store->GetEntry(true, 0)->certificate, content));
    // The longest failure text, "identifier differs", has 18 characters, so a result above 20 can
    // only be a real key.
    EXPECT_EQ(StoredPublicKeyIdentifier().size() > 20, true);
}

TEST_F(KeyGenerationTest, WithoutAPasswordNothingIsSubmitted) {
    GlobalPasswords.clear();
    EXPECT_EQ(GenerateKeyRequest(KeyRequestFormat::kPkcs10, "x", 512, output_, sizeof output_, nullptr, nullptr), 0);
    EXPECT_EQ(output_[0], '\0');
    EXPECT_EQ(GlobalSecurityStore()->GetEntry(true, 0), nullptr);
}

TEST_F(KeyGenerationTest, AChallengeThatDoesNotFitFailsAndStoresNothing) {
    const std::string challenge(12000, 'c');
    EXPECT_EQ(GenerateKeyRequest(KeyRequestFormat::kSignedPublicKeyAndChallenge, challenge.c_str(), 512, output_,
                                 sizeof output_, nullptr, nullptr),
              0);
    EXPECT_EQ(output_[0], '\0');
    EXPECT_EQ(GlobalSecurityStore()->GetEntry(true, 0), nullptr);
    // A 3072-bit key's request fits easily.
    EXPECT_EQ(GenerateKeyRequest(KeyRequestFormat::kPkcs10, "x", 3072, output_, sizeof output_, nullptr, nullptr), 1);
    // The modulus and the signature take 384 bytes each; with the DER framing that stays under
    // 1000 bytes, or roughly 1300 characters in base64.
    EXPECT_LT(std::string(output_).size(), 2000u);
}

}  // namespace
