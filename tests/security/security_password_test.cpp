/*
 * Tests the password side of the security store, from the strength rule and the sealing of bytes
 * up to the store's prompting, caching, password change and commit. The store tests share a
 * fixture that puts a real RSA key and the device files in a temporary folder. Control runs
 * through two hooks: the store calls AnswerPrompt when it needs a password and PasswordClock when
 * it needs the time. A test therefore queues its answers first, then uses the key, then compares
 * the recorded prompts with what the policy allows.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "platform/host/file_system.h"
#include "security/objects/ssl_public_key.h"
#include "security/setup/ssl_library.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "security/store/security_store_files.h"
#include "ssl_test_bytes.h"

namespace {

using namespace velka;
using velka::testing::SecretOf;

// The prompt of the tests: answers from a queue, cancels when it is empty,
// and records which texts were shown.
std::deque<std::string> GlobalAnswers;
std::vector<int> GlobalPrompts;

// The text id is recorded before the queue is looked at, so a cancelled prompt counts as shown
// too. Each call uses up one answer.
bool AnswerPrompt(int text_id, SslByteVector& password) {
    GlobalPrompts.push_back(text_id);
    if (GlobalAnswers.empty()) return false;
    const std::string answer = GlobalAnswers.front();
    GlobalAnswers.pop_front();
    password.Assign(reinterpret_cast<const unsigned char*>(answer.data()), static_cast<std::uint32_t>(answer.size()));
    return true;
}

// Counted in seconds and never set back between tests, so a test may only move it forward relative
// to its present value.
std::uint32_t GlobalPasswordNow = 1000000;
std::uint32_t PasswordClock() { return GlobalPasswordNow; }

TEST(SecurityPassword, StrengthFollowsTheRule) {
    struct Case {
        const char* password;
        bool strong;
    };
    // Length counts characters, not bytes: "12345" plus one two-byte letter is seven bytes but six
    // characters, and passes. Six characters alone are not enough: "abcdef" and the six accented
    // letters have no digit, "123456" has nothing else, and "ab1de" has both but is one too short.
    const Case cases[] = {
        {"ab1de", false},   {"abcdef", false},       {"abcde1", true},  {"123456", false},
        {"12345\xC4\x80", true}, {"12345\xC3\xA9", true}, {"", false},      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", false},
    };
    for (const Case& test : cases) EXPECT_EQ(IsStrongPassword(SecretOf(test.password)), test.strong) << test.password;
}

TEST(SecurityPassword, ProtectionVerifiesOnlyWithItsKeyAndText) {
    ASSERT_TRUE(EnsureSslLibrary());
    const SslSecretVector32 secret = SecretOf("the private key bytes, any length at all");
    SslSecretVector32 sealed;
    SslVector16 check;
    ProtectWithPassword(secret, sealed, check, SecretOf("material"), kKeyCheckText);
    ASSERT_EQ(check.Length(), 8u);
    EXPECT_EQ(sealed.Length() % 8, 0u);
    SslSecretVector32 opened;
    EXPECT_EQ(UnprotectWithPassword(sealed, check, opened, SecretOf("material"), kKeyCheckText),
              UnprotectResult::kVerified);
    EXPECT_TRUE(SslByteVector::Equals(opened, secret));
    // One letter in the other case is enough to fail. The next call has the right material but
    // another check text, so a check made for a key cannot pass as one made for a password.
    EXPECT_EQ(UnprotectWithPassword(sealed, check, opened, SecretOf("materiaL"), kKeyCheckText),
              UnprotectResult::kNotVerified);
    EXPECT_EQ(UnprotectWithPassword(sealed, check, opened, SecretOf("material"), kPasswordCheckText),
              UnprotectResult::kNotVerified);
    // Comes last because the calls above need the library. The same correct input now gives a
    // result of its own, which keeps a missing cipher apart from a wrong password.
    ShutdownSslLibrary();
    EXPECT_EQ(UnprotectWithPassword(sealed, check, opened, SecretOf("material"), kKeyCheckText),
              UnprotectResult::kNoCipher);
}

class SecurityPasswordStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-password-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
        SetPasswordPrompt(AnswerPrompt);
        SetSecurityClock(PasswordClock);
        GlobalAnswers.clear();
        GlobalPrompts.clear();
        ASSERT_TRUE(EnsureSecurityStore());
        store_ = GlobalSecurityStore();
        ASSERT_EQ(store_->Load(kLoadPersonal), 0);
        key_ = EVP_RSA_gen(1024);
        // With a null pointer passed in, i2d_PrivateKey allocates the buffer itself, so it has to
        // be given back with OPENSSL_free once the bytes are copied.
        unsigned char* der = nullptr;
        const int size = i2d_PrivateKey(key_, &der);
        key_der_.Assign(der, static_cast<std::uint32_t>(size));
        OPENSSL_free(der);
    }
    void TearDown() override {
        EVP_PKEY_free(key_);
        SetPasswordPrompt(nullptr);
        SetSecurityClock(nullptr);
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    // Stores the suite's key, creating the password "secret1".
    void StoreKey() {
        // The first answer creates the password and the second confirms it. Both are used up here
        // and the prompt record is cleared, so a test sees only the prompts it causes itself.
        GlobalAnswers = {"secret1", "secret1"};
        const SslSecretVector32 identifier = SecretOf("twenty bytes of id..");
        ASSERT_EQ(store_->AddPrivateKey(StoredKeyType::kRsa, 1024, key_der_, identifier, u"example.com"), 1);
        ASSERT_TRUE(store_->HasPassword());
        GlobalPrompts.clear();
    }

    // Unlocks the stored key into a key object.
    bool UseKey() {
        CertificateListEntry* entry = store_->GetEntry(true, 0);
        if (!entry) return false;
        SslPublicKey key(SslCipherKind::kRsa);
        // The size check shows that the decrypted bytes really form the 1024-bit key, not just
        // that a password was accepted.
        return store_->UnprotectPrivateKey(entry->encrypted_key, entry->key_check, key) && key.GetBits() == 1024;
    }

    std::filesystem::path root_;
    // Borrowed from the global store. A commit puts another store in its place, after which this
    // pointer must be fetched again.
    SecurityStore* store_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    SslSecretVector32 key_der_;
};

TEST_F(SecurityPasswordStoreTest, TheFirstKeyCreatesThePassword) {
    GlobalAnswers = {"weak", "secret1", "secret1"};
    const SslSecretVector32 identifier = SecretOf("twenty bytes of id..");
    ASSERT_EQ(store_->AddPrivateKey(StoredKeyType::kRsa, 1024, key_der_, identifier, u"example.com"), 1);
    // The weak entry was asked for again, then confirmed.
    EXPECT_EQ(GlobalPrompts,
              (std::vector<int>{kPromptFirstPassword, kPromptFirstPassword, kPromptConfirmPassword}));
    EXPECT_TRUE(store_->CheckPassword(SecretOf("secret1")));
    EXPECT_FALSE(store_->CheckPassword(SecretOf("secret2")));
    CertificateListEntry* entry = store_->GetEntry(true, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->key_check.Length(), 8u);
    EXPECT_NE(std::u16string(entry->name.Text()).find(u"example.com"), std::u16string::npos);
    // The block and the key reached the personal file.
    CertificateFileData file;
    // No Save call comes before this read, so the password must already have been written by the
    // calls above.
    ASSERT_TRUE(ReadCertificateFile(u"\\data\\", CertificateFileKind::kPersonal, file));
    EXPECT_TRUE(file.password_taken);
    EXPECT_EQ(store_->KeyMaterial().Length(), 0u);
}

TEST_F(SecurityPasswordStoreTest, PolicyOneAsksAtEveryUse) {
    StoreKey();
    store_->SetPasswordPolicy(1);
    store_->ExpireCachedPassword();
    GlobalAnswers = {"wrong12", "secret1"};
    EXPECT_TRUE(UseKey());
    EXPECT_EQ(GlobalPrompts, (std::vector<int>{kPromptPassword, kPromptWrongPassword}));
    GlobalPrompts.clear();
    // No expiry is forced before this second use, yet it must prompt again: under policy 1 an
    // unlock serves a single use.
    GlobalAnswers = {"secret1"};
    EXPECT_TRUE(UseKey());
    EXPECT_EQ(GlobalPrompts.size(), 1u);
    GlobalPrompts.clear();
    EXPECT_FALSE(UseKey());  // cancelled
}

TEST_F(SecurityPasswordStoreTest, PolicyTwoForgetsAfterTheLifetime) {
    store_->SetPasswordPolicy(2);
    StoreKey();
    // Four minutes after the password was entered the key still opens without a prompt. Six more
    // minutes make ten since entry and six since the last use, and then one prompt is due.
    GlobalPasswordNow += 4 * 60;
    store_->ExpireCachedPassword();
    EXPECT_TRUE(UseKey());
    EXPECT_TRUE(GlobalPrompts.empty());
    GlobalPasswordNow += 6 * 60;
    store_->ExpireCachedPassword();
    GlobalAnswers = {"secret1"};
    EXPECT_TRUE(UseKey());
    EXPECT_EQ(GlobalPrompts, std::vector<int>{kPromptPassword});
}

TEST_F(SecurityPasswordStoreTest, AChangeEncryptsEveryKeyAgain) {
    StoreKey();
    CertificateListEntry* entry = store_->GetEntry(true, 0);
    ASSERT_NE(entry, nullptr);
    // A real copy is needed because the change replaces the encrypted bytes inside the same entry,
    // which would leave nothing to compare with.
    const SslSecretVector32 old_key = [&] {
        SslSecretVector32 copy;
        copy.CopyFrom(entry->encrypted_key);
        return copy;
    }();
    // Both refusals must leave "secret1" in force, since the third call depends on it. "short"
    // fails the strength rule with five letters and no digit.
    EXPECT_FALSE(store_->ChangePassword(SecretOf("wrong12"), SecretOf("another2")));
    EXPECT_FALSE(store_->ChangePassword(SecretOf("secret1"), SecretOf("short")));
    ASSERT_TRUE(store_->ChangePassword(SecretOf("secret1"), SecretOf("another2")));
    EXPECT_FALSE(SslByteVector::Equals(old_key, entry->encrypted_key));
    EXPECT_TRUE(store_->CheckPassword(SecretOf("another2")));
    EXPECT_FALSE(store_->CheckPassword(SecretOf("secret1")));
    store_->SetPasswordPolicy(1);
    store_->ExpireCachedPassword();
    GlobalAnswers = {"another2"};
    EXPECT_TRUE(UseKey());
    // The old password is refused, the queue is then empty, and the next prompt counts as
    // cancelled, which ends the attempt.
    GlobalAnswers = {"secret1"};
    EXPECT_FALSE(UseKey());
}

TEST_F(SecurityPasswordStoreTest, ACommitKeepsTheUnlockedPasswordUnderPolicyZero) {
    store_->SetPasswordPolicy(0);
    StoreKey();
    // Keys reach the files with the next save (working copies commit).
    store_->Save();
    auto* copy = new SecurityStore();
    ASSERT_EQ(copy->Load(0), 0);
    copy->SetDeferred(true);
    const int chosen[] = {12};
    EXPECT_TRUE(copy->SetCipherChoices(false, 1, chosen));
    ASSERT_TRUE(CommitSecurityStore(*copy));
    copy->Release();
    // The old pointer is compared only as an address and then replaced.
    ASSERT_NE(GlobalSecurityStore(), store_);
    store_ = GlobalSecurityStore();
    EXPECT_EQ(store_->PasswordPolicy(), 0);
    // No answers are queued, so the key can open only if the commit carried the unlocked password
    // over to the new store.
    EXPECT_TRUE(UseKey());
    EXPECT_TRUE(GlobalPrompts.empty());
}

}  // namespace
