// The security password's rarer paths: personal files of the old encoding,
// whose block was made under the password narrowed to 8 bits a character;
// a weak password whose replacement fails; and the secrets other users keep
// through the store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "security/store/certificate_list_entry.h"
#include "security/store/password_protection.h"
#include "security/store/security_store.h"
#include "security/store/security_store_files.h"
#include "ssl_test_bytes.h"
#include "transfer_fixture.h"

namespace {

using namespace velka;
using namespace velka::testing;

constexpr std::uint32_t kOldVersion = 0x05040000;

class PasswordUpgradeTest : public TransferStoreTest {
protected:
    // A personal file of that version whose block opens under the block
    // password, with one key protected under it, then a store that reads
    // it and keeps the password while the program runs.
    void WritePersonalFile(std::uint32_t version, const std::string& block_password, bool good_key = true) {
        // An installation whose settings exist already.
        ASSERT_EQ(GlobalSecurityStore()->Load(kLoadPersonal), 0);
        secret_.Assign(std::string(kPasswordSecretSize, 'S').c_str());
        SslSecretVector32 block;
        SslSecretVector32 check;
        ProtectWithPassword(secret_, block, check, SecretOf(block_password), kPasswordCheckText);
        SslSecretVector32 material;
        material.Concat(SecretOf(good_key ? block_password : "another password"), secret_);
        ListHead entries;
        auto* entry = new CertificateListEntry();
        (void)entry->name.SetLatin1("key");
        entry->key_type = StoredKeyType::kRsa;
        entry->key_identifier.Assign("twenty bytes of id..");
        ProtectWithPassword(key_, entry->encrypted_key, entry->key_check, material, kKeyCheckText);
        entry->AppendTo(&entries);
        ASSERT_TRUE(WriteCertificateFile(u"\\data\\", CertificateFileKind::kPersonal, version, &block, &check, entries));
        entries.DeleteAll();
        ReleaseSecurityStore();
        ASSERT_TRUE(EnsureSecurityStore());
        store_ = GlobalSecurityStore();
        ASSERT_EQ(store_->Load(kLoadPersonal), 0);
        store_->SetPasswordPolicy(0);
    }

    // The stored key opens under the unlocked key material the store keeps.
    bool KeyOpens() {
        SslSecretVector32 material;
        store_->DecryptCachedKeyMaterial(material);
        CertificateListEntry* entry = store_->GetEntry(true, 0);
        SslSecretVector32 plain;
        return entry &&
               UnprotectWithPassword(entry->encrypted_key, entry->key_check, plain, material, kKeyCheckText) ==
                   UnprotectResult::kVerified &&
               SslByteVector::Equals(plain, key_);
    }

    static std::uint32_t FileVersion() {
        CertificateFileData file;
        return ReadCertificateFile(u"\\data\\", CertificateFileKind::kPersonal, file) ? file.application_version : 0;
    }

    SecurityStore* store_ = nullptr;
    SslSecretVector32 secret_;
    const SslSecretVector32 key_ = SecretOf("the DER of a private key, any bytes here");
};

// A block made under the password narrowed to 8 bits a character is
// converted when the typed password narrows to something else: afterwards
// the password as typed opens it and every key; an ASCII password needs no
// conversion.
TEST_F(PasswordUpgradeTest, ABlockUnderTheNarrowedPasswordIsConvertedToTheTypedOne) {
    struct Case {
        const char* name;
        std::string narrowed;
        std::string typed;
        std::vector<std::string> answers;
        bool converted;
    };
    const Case cases[] = {
        {"ascii", "secret1", "secret1", {}, false},
        {"latin", "p\xe4ssword1", "p\xc3\xa4ssword1", {}, true},
        {"latin after a wrong one", "p\xe4ssword1", "wr\xc3\xb6ngpass1", {"p\xc3\xa4ssword1"}, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        WritePersonalFile(kSecurityFilesVersion, test.narrowed);
        const SslSecretVector32 old_block = [&] {
            SslSecretVector32 copy;
            copy.CopyFrom(store_->PasswordBlock());
            return copy;
        }();
        GlobalPasswords.assign(test.answers.begin(), test.answers.end());
        SslSecretVector32 typed = SecretOf(test.typed);
        ASSERT_TRUE(store_->UpgradeOldPassword(typed));
        EXPECT_TRUE(GlobalPasswords.empty());
        EXPECT_TRUE(store_->CheckPassword(typed));
        EXPECT_EQ(!SslByteVector::Equals(old_block, store_->PasswordBlock()), test.converted);
        if (test.converted) {
            EXPECT_TRUE(KeyOpens());
            EXPECT_FALSE(store_->CheckPassword(SecretOf(test.narrowed)));
            // The converted block reached the file.
            CertificateFileData file;
            ASSERT_TRUE(ReadCertificateFile(u"\\data\\", CertificateFileKind::kPersonal, file));
            EXPECT_TRUE(SslByteVector::Equals(file.password_block, store_->PasswordBlock()));
        }
    }
}

TEST_F(PasswordUpgradeTest, ACancelledConversionLeavesTheBlock) {
    WritePersonalFile(kSecurityFilesVersion, "p\xe4ssword1");
    SslSecretVector32 typed = SecretOf("p\xc3\xb6ssword1");
    EXPECT_FALSE(store_->UpgradeOldPassword(typed));
    EXPECT_TRUE(store_->CheckPassword(SecretOf("p\xe4ssword1")));
}

// The records of a personal file of an old version are not read. A
// password made for it in a working copy is committed with the current
// version, so that the next start reads the password back.
TEST_F(PasswordUpgradeTest, APasswordCommittedOverAnOldFileIsReadBack) {
    WritePersonalFile(kOldVersion, "ignored1");
    EXPECT_FALSE(store_->HasPassword());
    SecurityStore* copy = MakeWorkingSecurityStore();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Load(kLoadPersonal), 0);
    copy->SetDeferred(true);
    GlobalPasswords = {"secret1", "secret1"};
    ASSERT_TRUE(ChangeSecurityPassword(*copy));
    ASSERT_TRUE(CommitSecurityStore(*copy));
    copy->Release();
    EXPECT_EQ(FileVersion(), kSecurityFilesVersion);
    ReleaseSecurityStore();
    ASSERT_TRUE(EnsureSecurityStore());
    ASSERT_EQ(GlobalSecurityStore()->Load(kLoadPersonal), 0);
    EXPECT_TRUE(GlobalSecurityStore()->CheckPassword(SecretOf("secret1")));
}

// A weak password must be replaced before use; when the keys cannot be
// encrypted again (one does not open under it), a box says the change
// failed and the old password stays.
TEST_F(PasswordUpgradeTest, AFailedReplacementOfAWeakPasswordIsShownInABox) {
    WritePersonalFile(kSecurityFilesVersion, "weak", false);
    GlobalPasswords = {"weak", "strong1", "strong1"};
    EXPECT_FALSE(store_->ObtainPassword());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].find("#21285"), std::string::npos);
    EXPECT_TRUE(store_->CheckPassword(SecretOf("weak")));
}

TEST_F(PasswordUpgradeTest, MailSecretsOpenOnlyUnderTheirPassword) {
    const SslSecretVector32 secret = SecretOf("the mail account's password");
    const SslSecretVector32 password = SecretOf("mail pass");
    SslSecretVector32 buffer;
    ASSERT_TRUE(ProtectMailPassword(secret, &password, buffer));
    // The check value and the ciphertext, each after its length.
    ASSERT_GE(buffer.Length(), 16u);
    EXPECT_EQ(std::vector<unsigned char>(buffer.Data(), buffer.Data() + 4), (std::vector<unsigned char>{0, 0, 0, 8}));
    EXPECT_EQ(buffer.Data()[15], buffer.Length() - 16);
    SslSecretVector32 opened;
    ASSERT_TRUE(UnprotectMailPassword(buffer, &password, opened));
    EXPECT_TRUE(SslByteVector::Equals(opened, secret));

    const SslSecretVector32 wrong = SecretOf("mail pasS");
    EXPECT_FALSE(UnprotectMailPassword(buffer, &wrong, opened));
    EXPECT_EQ(opened.Length(), 0u);
    // Another purpose's check text does not verify either.
    SslSecretVector32 plain;
    SslVector16 check;
    check.Assign(buffer.Data() + 4, 8);
    SslSecretVector32 ciphertext;
    ciphertext.Assign(buffer.Data() + 16, buffer.Length() - 16);
    EXPECT_EQ(UnprotectWithPassword(ciphertext, check, plain, password, kKeyCheckText), UnprotectResult::kNotVerified);
    for (std::uint32_t cut : {0u, 3u, 12u, buffer.Length() - 1}) {
        SslSecretVector32 short_buffer;
        short_buffer.Assign(buffer.Data(), cut);
        EXPECT_FALSE(UnprotectMailPassword(short_buffer, &password, opened)) << cut;
    }

    // Without a password of its own the secret is kept under the store's,
    // which the first use creates.
    GlobalPasswords = {"secret1", "secret1"};
    ASSERT_TRUE(ProtectMailPassword(secret, nullptr, buffer));
    ASSERT_TRUE(GlobalSecurityStore()->HasPassword());
    GlobalSecurityStore()->SetPasswordPolicy(1);
    GlobalSecurityStore()->ExpireCachedPassword();
    GlobalPasswords = {"secret1"};
    ASSERT_TRUE(UnprotectMailPassword(buffer, nullptr, opened));
    EXPECT_TRUE(SslByteVector::Equals(opened, secret));
    EXPECT_FALSE(UnprotectMailPassword(buffer, nullptr, opened));  // cancelled
}

}  // namespace
