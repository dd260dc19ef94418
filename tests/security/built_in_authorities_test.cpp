/*
 * Checks the table of built-in certificate authorities and how its rows reach the authority file
 * on disk. The first test reads the table alone; the others run the real security store in a
 * temporary device root, where the version found in an existing file decides which rows are added.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/files/folder.h"
#include "core/files/folder_table.h"
#include "platform/host/file_system.h"
#include "security/setup/ssl_library.h"
#include "security/store/built_in_authorities.h"
#include "security/store/security_store.h"
#include "security/store/security_store_files.h"

namespace {

using namespace velka;

TEST(BuiltInAuthorities, TheTableKeepsItsRowsAndVersions) {
    std::vector<int> newer_than_5_5_6;
    for (int row = 0; row < kBuiltInAuthorityRows; ++row) {
        // The version holds its parts from the highest byte down, 0x05050006 for 5.5.6, so a plain
        // comparison orders releases. The comparison is strict: row 7 has exactly this version and
        // stays out of the list.
        if (GetBuiltInAuthority(row).version > 0x05050006) newer_than_5_5_6.push_back(row);
    }
    const std::vector<int> expected = {38, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54};
    EXPECT_EQ(newer_than_5_5_6, expected);
    const int flagged[] = {0, 1, 2, 5, 6, 51};
    for (int row : flagged) EXPECT_TRUE(GetBuiltInAuthority(row).user_flag_1) << row;
    EXPECT_FALSE(GetBuiltInAuthority(3).user_flag_1);
    std::vector<int> replacing;
    for (int row = 0; row < kBuiltInAuthorityRows; ++row) {
        if (GetBuiltInAuthority(row).replace) replacing.push_back(row);
    }
    EXPECT_EQ(replacing, (std::vector<int>{7, 18, 27, 33, 34, 35, 36, 38}));
    EXPECT_TRUE(GetBuiltInAuthority(38).reset_flags);
    EXPECT_FALSE(GetBuiltInAuthority(18).reset_flags);
    // The space at the end belongs to the stored name.
    EXPECT_EQ(std::string(GetBuiltInAuthority(30).name), "Entrust Global Secure Server Certification Authority ");
    EXPECT_EQ(std::string(GetBuiltInAuthority(54).name), "Security Communication Root CA 1");
    // A row may have no name, so the pointer is compared directly; making a std::string from null
    // is not allowed.
    EXPECT_EQ(GetBuiltInAuthority(10).name, nullptr);
    EXPECT_EQ(GetBuiltInAuthority(7).version, 0x05050006u);
    EXPECT_EQ(GetBuiltInAuthority(9).version, 0x03010001u);
    EXPECT_EQ(GetBuiltInAuthority(27).version, 0x05000003u);
}

class BuiltInInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-ca-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the pattern holds the real
        // path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
        CreateFolderTable();
        GetFolder(kFolderData)->SetPath(u"\\data\\");
    }
    void TearDown() override {
        // The store goes first, while the folder table and the directory it was set up with still
        // exist.
        ReleaseSecurityStore();
        ShutdownSslLibrary();
        DestroyFolderTable();
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path root_;
};

TEST_F(BuiltInInstallTest, AFreshAuthorityFileHoldsTheShippedAuthorities) {
    ASSERT_TRUE(EnsureSecurityStore());
    SecurityStore* store = GlobalSecurityStore();
    ASSERT_EQ(store->Load(kLoadAuthorities), 0);
    std::vector<std::u16string> names;
    for (int index = 0; CertificateListEntry* entry = store->GetEntry(false, index); ++index) {
        names.emplace_back(entry->name.Text());
        EXPECT_TRUE(entry->built_in);
        EXPECT_EQ(entry->key_type, StoredKeyType::kRsa);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Entrust 2048 Secure Server Certification Authority",
                                                  u"GlobalSign Root", u"Security Communication Root CA 1"}));
    CertificateFileData file;
    // Reading the file back shows that the authorities were written to disk and not just held in
    // the store.
    ASSERT_TRUE(ReadCertificateFile(u"\\data\\", CertificateFileKind::kAuthority, file));
    EXPECT_EQ(file.entries.Count(), 3);
    EXPECT_EQ(file.application_version, kSecurityFilesVersion);
}

TEST_F(BuiltInInstallTest, AnOlderFileIsCompletedWithTheNewerRows) {
    ListHead none;
    // An empty file marked 5.5.6 counts as having been offered all rows up to that version, so
    // only the one newer authority of the three is added.
    ASSERT_TRUE(WriteCertificateFile(u"\\data\\", CertificateFileKind::kAuthority, 0x05050006, nullptr, nullptr, none));
    ASSERT_TRUE(EnsureSecurityStore());
    SecurityStore* store = GlobalSecurityStore();
    ASSERT_EQ(store->Load(kLoadAuthorities), 0);
    ASSERT_NE(store->GetEntry(false, 0), nullptr);
    EXPECT_EQ(std::u16string(store->GetEntry(false, 0)->name.Text()), u"Security Communication Root CA 1");
    EXPECT_EQ(store->GetEntry(false, 1), nullptr);
    // Installing again only marks what is there.
    ASSERT_TRUE(InstallBuiltInAuthorities(*store, 0));
    int count = 0;
    while (store->GetEntry(false, count)) ++count;
    // Given 0 instead of the file's version, the install also adds the two older authorities,
    // taking the count from 1 to 3.
    EXPECT_EQ(count, 3);
    ASSERT_TRUE(InstallBuiltInAuthorities(*store, 0));
    count = 0;
    while (store->GetEntry(false, count)) ++count;
    // A repeated install finds all three present and adds no duplicates.
    EXPECT_EQ(count, 3);
}

}  // namespace
