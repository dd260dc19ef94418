/*
 * Checks the security store against real files in a temporary device root: the defaults written by
 * a first load, cipher choices, certificate entries and the composing of display names. The
 * fixture sets up the device root and folder table through which the store's folder is found, and
 * takes them down after the store is released. Changes are made in a deferred working copy,
 * committed, and then read back from the files directly, so the checks cover what reached the
 * disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "certificate_fixture.h"
#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "crypto_test_support.h"
#include "platform/host/file_system.h"
#include "security/objects/ssl_alert.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/setup/ssl_library.h"
#include "security/store/security_store.h"
#include "security/store/security_store_files.h"

namespace {

using namespace velka;
using namespace velka::testing;

constexpr char16_t kStoreFolder[] = u"\\data\\";

// A device root with the data folder "\data\" and no global store.
class SecurityStoreTest : public CertificateFixture {
protected:
    void SetUp() override {
        CertificateFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string
        // and root_ is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(kStoreFolder);
    }
    void TearDown() override {
        // The store is released before the folder table goes, and the directory is removed only
        // once the device root no longer points to it.
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
        CertificateFixture::TearDown();
    }

    // Loads the lists named by mask into a new store and defers it only after the load. The caller
    // commits the copy if its changes are to reach the files, and must Release it. A mask of 0
    // asks for neither certificate list, but the cipher settings can still be read and changed.
    static SecurityStore* WorkingCopy(int mask) {
        auto* copy = new SecurityStore();
        EXPECT_EQ(copy->Load(mask), 0);
        copy->SetDeferred(true);
        return copy;
    }

    std::filesystem::path root_;
};

// Writes each suite as two hex bytes and a space, in list order, so a change of order fails a
// comparison too. The cast only makes At callable; nothing is modified.
std::string Codes(const SslCipherSuiteList& list) {
    std::string codes;
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        auto* code = const_cast<SslCipherSuiteList&>(list).At(i);
        const unsigned char bytes[2] = {code->First(), code->Second()};
        codes += Hex(bytes, 2) + " ";
    }
    return codes;
}

std::string Kinds(const Ssl2CipherKindList& list) {
    std::string kinds;
    for (std::uint32_t i = 0; i < list.Count(); ++i)
        kinds += Hex(const_cast<Ssl2CipherKindList&>(list).At(i)->Bytes(), 3) + " ";
    return kinds;
}

TEST_F(SecurityStoreTest, AFirstLoadWritesTheDefaults) {
    ASSERT_TRUE(EnsureSecurityStore());
    SecurityStore* store = GlobalSecurityStore();
    ASSERT_EQ(store->Load(kLoadPersonal | kLoadAuthorities), 0);
    EXPECT_FALSE(store->HasFailed());
    EXPECT_EQ(Codes(store->Configuration()->enabled_suites), "0035 002f 0005 0004 000a ");
    EXPECT_EQ(Kinds(store->Configuration()->enabled_kinds), "010080 0700c0 030080 ");
    EXPECT_EQ(Codes(store->Configuration()->offered_suites), "0035 002f 0005 0004 000a ");
    EXPECT_FALSE(store->IsVersionEnabled(0));
    EXPECT_TRUE(store->IsVersionEnabled(1));
    EXPECT_TRUE(store->IsVersionEnabled(2));
    for (const char* name : {"vkssl6.dat", "vkcert6.dat", "vkcacrt6.dat"})
        EXPECT_TRUE(std::filesystem::exists(root_ / "data" / name)) << name;
    SecuritySettingsData settings;
    // Reading past the store shows that the defaults were written and are not just held in memory.
    ASSERT_TRUE(ReadSettingsFile(kStoreFolder, settings));
    EXPECT_EQ(settings.password_policy, 1);
    EXPECT_EQ(Codes(settings.enabled_suites), "0035 002f 0005 0004 000a ");
    CertificateFileData personal;
    ASSERT_TRUE(ReadCertificateFile(kStoreFolder, CertificateFileKind::kPersonal, personal));
    EXPECT_FALSE(personal.password_taken);
    EXPECT_EQ(personal.entries.Count(), 0);
}

TEST_F(SecurityStoreTest, CipherChoicesAreOfferedOnlyWhenAvailable) {
    ASSERT_TRUE(EnsureSecurityStore());
    SecurityStore* copy = WorkingCopy(0);
    UniString name;
    bool enabled = false;
    // The return value says whether the index exists, while enabled says whether that cipher is
    // chosen. Index 12 is the last one, 0 exists but is off, and 13 is refused.
    ASSERT_TRUE(copy->GetCipherChoice(false, 12, name, enabled));
    EXPECT_EQ(std::u16string(name.Text()), u"256 bit AES (RSA/SHA)");
    EXPECT_TRUE(enabled);
    ASSERT_TRUE(copy->GetCipherChoice(false, 0, name, enabled));
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(copy->GetCipherChoice(false, 13, name, enabled));
    // The order of the indexes is the order of preference: 11 then 8 gives 000a before 002f, the
    // reverse of the defaults. The choice replaces the whole list, so the other default suites
    // drop out.
    const int chosen[] = {11, 8};
    EXPECT_TRUE(copy->SetCipherChoices(false, 2, chosen));
    EXPECT_EQ(Codes(copy->Configuration()->enabled_suites), "000a 002f ");
    ASSERT_TRUE(CommitSecurityStore(*copy));
    copy->Release();
    SecuritySettingsData settings;
    ASSERT_TRUE(ReadSettingsFile(kStoreFolder, settings));
    EXPECT_EQ(Codes(settings.enabled_suites), "000a 002f ");
}

// Both copies are loaded before either is committed, and each changes a different list. The second
// commit must not bring back the authority that the first one deleted.
TEST_F(SecurityStoreTest, TwoWorkingCopiesBothReachTheFiles) {
    // Start with two authorities on file.
    {
        SecurityStore* first = WorkingCopy(kLoadAuthorities);
        for (const char* name : {"root.der", "intermediate.der"}) {
            auto* entry = new CertificateListEntry();
            const Bytes der = Der(name);
            entry->certificate.Assign(der.data(), static_cast<std::uint32_t>(der.size()));
            entry->key_type = StoredKeyType::kRsa;
            // The certificate is parsed from the bytes assigned above, so they have to be in place
            // before its subject can be read.
            SslCertificate* certificate = entry->Certificate();
            ASSERT_NE(certificate, nullptr);
            certificate->GetSubjectName(0, entry->subject_name);
            ASSERT_EQ(entry->name.SetLatin1(name), 0);
            first->AddEntry(false, entry);
        }
        ASSERT_TRUE(CommitSecurityStore(*first));
        first->Release();
    }
    SecurityStore* deleting = WorkingCopy(kLoadAuthorities);
    SecurityStore* importing = WorkingCopy(kLoadPersonal);
    // After the three shipped built-in authorities: root, intermediate.
    constexpr int kRoot = 3;
    // Deleting shifts the later entries down: intermediate.der moves from index 4 to 3, and index
    // 4 then answers null.
    ASSERT_TRUE(deleting->DeleteEntry(false, kRoot));
    EXPECT_EQ(deleting->GetEntry(false, kRoot + 1), nullptr);
    auto* key = new CertificateListEntry();
    ASSERT_EQ(key->name.SetLatin1("My key"), 0);
    key->key_type = StoredKeyType::kRsa;
    const Bytes bytes(20, 0x5A);
    key->key_identifier.Assign(bytes.data(), 20);
    key->key_check.Assign(bytes.data(), 8);
    key->encrypted_key.Assign(bytes.data(), 20);
    importing->AddEntry(true, key);
    ASSERT_TRUE(CommitSecurityStore(*deleting));
    ASSERT_TRUE(CommitSecurityStore(*importing));
    deleting->Release();
    importing->Release();

    CertificateFileData authorities;
    ASSERT_TRUE(ReadCertificateFile(kStoreFolder, CertificateFileKind::kAuthority, authorities));
    // The file holds the three built-in authorities as well, so one remaining import makes four
    // entries.
    ASSERT_EQ(authorities.entries.Count(), kRoot + 1);
    EXPECT_EQ(std::u16string(static_cast<CertificateListEntry*>(authorities.entries.Last())->name.Text()),
              u"intermediate.der");
    CertificateFileData personal;
    ASSERT_TRUE(ReadCertificateFile(kStoreFolder, CertificateFileKind::kPersonal, personal));
    ASSERT_EQ(personal.entries.Count(), 1);
    EXPECT_EQ(std::u16string(static_cast<CertificateListEntry*>(personal.entries.First())->name.Text()), u"My key");

    // The global store now finds the remaining authority for verification.
    SecurityStore* store = GlobalSecurityStore();
    ASSERT_NE(store, nullptr);
    UniString name;
    ASSERT_TRUE(store->GetEntryName(false, kRoot, name));
    EXPECT_EQ(std::u16string(name.Text()), u"intermediate.der");
    SslVector16 subject;
    Chain({"intermediate.der"})->GetSubjectName(0, subject);
    EXPECT_NE(store->FindAuthorityBySubject(subject, nullptr), nullptr);
    auto leaf = Chain({"leaf.der"});
    SslAlert alert;
    // The chain is given only the leaf, and the store supplies the intermediate as the second
    // entry. That entry is flagged because root.der was deleted above. Verify still returns true,
    // so a caller has to read the flags to learn of a missing issuer.
    EXPECT_TRUE(leaf->Verify(CertificatePurpose::kSslServer, &alert));
    std::uint32_t count = 0;
    auto entries = leaf->GetStatusArray(count);
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(entries[0].flags, 0u);
    EXPECT_EQ(entries[1].flags, kCertificateIssuerNotFound);
}

TEST_F(SecurityStoreTest, DisplayNamesFallBackThroughTheFields) {
    struct Case {
        const char16_t* common;
        const char16_t* organization;
        const char16_t* unit;
        const char16_t* locality;
        const char16_t* name;
    };
    // A common name wins outright. Without one, a filled locality gives "unit, locality", or the
    // locality alone if the unit is empty. With no locality the organization is used, even though
    // a unit is present.
    const Case cases[] = {
        {u"CN", u"O", u"OU", u"L", u"CN"},
        {u"", u"O", u"OU", u"L", u"OU, L"},
        {u"", u"O", u"", u"L", u"L"},
        {u"", u"O", u"OU", u"", u"O"},
    };
    for (const Case& test : cases) {
        UniStringArray fields;
        ASSERT_EQ(fields.Resize(5), 0);
        ASSERT_EQ(fields.Get(0).SetText(test.common), 0);
        ASSERT_EQ(fields.Get(1).SetText(test.organization), 0);
        ASSERT_EQ(fields.Get(2).SetText(test.unit), 0);
        ASSERT_EQ(fields.Get(3).SetText(test.locality), 0);
        UniString name;
        ASSERT_EQ(ComposeDisplayName(fields, name), 0);
        // A std::u16string cannot be built from a null pointer, so a null Text() is compared as an
        // empty name.
        EXPECT_EQ(std::u16string(name.Text() ? name.Text() : u""), test.name);
    }
    // An array without any fields is no error: the result is 0 and the name stays empty.
    UniStringArray short_fields;
    UniString name;
    EXPECT_EQ(ComposeDisplayName(short_fields, name), 0);
    EXPECT_EQ(name.Length(), 0);
}

}  // namespace
