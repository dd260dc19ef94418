/*
 * Tests how the settings file and the certificate files are written and read back, including old,
 * damaged and incomplete ones. Round trips go through the real writer and reader, with MakeEntry
 * supplying predictable entries and SameEntry comparing the results. Where the reader must face
 * content that the writer would not produce, WriteRecords builds the file record by record, or a
 * test cuts a good file short. Every test works in a fresh temporary folder set as the device
 * root, which is global state and is cleared again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "crypto_test_support.h"
#include "platform/host/file_system.h"
#include "security/objects/ssl_fixed_records.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/security_store_files.h"

namespace {

using namespace velka;
using namespace velka::testing;

// A device path. Under the device root set by the fixture it leads to the same folder that File()
// names on the host.
constexpr char16_t kFolder[] = u"\\data\\";

// Each field is filled with a byte value derived from the seed: seed for the subject, seed + 1 for
// the certificate, seed + 2 for the key fields. Fields that get swapped, or entries that get mixed
// up, therefore compare as different. The caller owns the entry until it is put in a list.
CertificateListEntry* MakeEntry(const char16_t* name, unsigned char seed, bool personal) {
    auto* entry = new CertificateListEntry();
    EXPECT_EQ(entry->name.SetText(name), 0);
    entry->key_type = StoredKeyType::kRsa;
    const Bytes subject(12, seed);
    const Bytes certificate(40, static_cast<unsigned char>(seed + 1));
    entry->subject_name.Assign(subject.data(), 12);
    entry->certificate.Assign(certificate.data(), 40);
    if (personal) {
        const Bytes key(200, static_cast<unsigned char>(seed + 2));
        entry->encrypted_key.Assign(key.data(), 200);
        entry->key_check.Assign(key.data(), 8);
        entry->key_identifier.Assign(key.data(), 20);
    } else {
        // The seeds 10, 20 and 30 used below give three different flag pairs: 10 sets only the
        // first flag, 20 only the second, and 30 both.
        entry->user_flag_1 = (seed & 2) != 0;
        entry->user_flag_2 = (seed & 4) != 0;
        entry->built_in = true;
    }
    return entry;
}

// A missing name counts as an empty one, because a string must not be built from a null pointer.
bool SameEntry(CertificateListEntry& a, CertificateListEntry& b) {
    return std::u16string(a.name.Text() ? a.name.Text() : u"") == std::u16string(b.name.Text() ? b.name.Text() : u"") &&
           a.key_type == b.key_type && SslByteVector::Equals(a.subject_name, b.subject_name) &&
           SslByteVector::Equals(a.certificate, b.certificate) &&
           SslByteVector::Equals(a.encrypted_key, b.encrypted_key) &&
           SslByteVector::Equals(a.key_check, b.key_check) &&
           SslByteVector::Equals(a.key_identifier, b.key_identifier) && a.user_flag_1 == b.user_flag_1 &&
           a.user_flag_2 == b.user_flag_2 && a.built_in == b.built_in;
}

class SecurityStoreFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "velka-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "data");
        host::SetDeviceRoot(root_.string());
    }
    void TearDown() override {
        host::SetDeviceRoot("");
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path File(const char* name) const { return root_ / "data" / name; }

    // Writes records by hand into a file of the data folder.
    void WriteRecords(const char16_t* name, std::uint32_t version, const std::vector<TaggedRecord*>& records) {
        auto* disk = new DiskFile();
        disk->SetPath((std::u16string(kFolder) + name).c_str());
        ASSERT_GE(disk->Open(kFileKindData, kFileModeWrite, 0, 0), 0);
        RecordFile file;
        // The last two arguments are the field sizes. Records built by hand must use the same 1
        // and 4, as the sizes in the personal entries test do.
        ASSERT_TRUE(file.OpenForWriting(disk, version, 1, 4));
        for (TaggedRecord* record : records) {
            // A failed write is reported without leaving the loop, so the remaining records are
            // still deleted. The caller gives up its records by passing them in.
            EXPECT_TRUE(file.WriteRecord(*record));
            delete record;
        }
    }

    std::filesystem::path root_;
};

TEST_F(SecurityStoreFilesTest, NoFilesReadNothing) {
    SecuritySettingsData settings;
    EXPECT_FALSE(ReadSettingsFile(kFolder, settings));
    CertificateFileData personal;
    EXPECT_FALSE(ReadCertificateFile(kFolder, CertificateFileKind::kPersonal, personal));
    // A failed read leaves the version at zero, so the caller can tell that no header was read.
    EXPECT_EQ(personal.application_version, 0u);
}

TEST_F(SecurityStoreFilesTest, SettingsRoundTripAndFallBack) {
    SslCipherSuiteList suites;
    suites.SetCount(5);
    const unsigned char codes[] = {0x35, 0x2F, 0x05, 0x04, 0x0A};
    for (std::uint32_t i = 0; i < 5; ++i) suites.At(i)->Set(0, codes[i]);
    Ssl2CipherKindList kinds;
    kinds.SetCount(3);
    kinds.At(0)->Set(1, 0, 0x80);
    kinds.At(1)->Set(7, 0, 0xC0);
    kinds.At(2)->Set(3, 0, 0x80);
    ASSERT_TRUE(WriteSettingsFile(kFolder, 1, suites, kinds));
    // The raw bytes are kept to pin down the 12-byte header, high byte first: 00001000 is 4096,
    // 0505000d the application version, and 0001 and 0004 the two field sizes.
    const Bytes bytes = [&] {
        std::ifstream in(File("vkssl6.dat"), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }();
    // Header: file version 4096, application version, field sizes 1 and 4.
    EXPECT_EQ(Hex(Bytes(bytes.begin(), bytes.begin() + 12)), "000010000505000d00010004");
    // With the newer name gone, the reader has to fall back to the older one and find the same
    // content there.
    std::filesystem::rename(File("vkssl6.dat"), File("vkssl5.dat"));
    SecuritySettingsData settings;
    ASSERT_TRUE(ReadSettingsFile(kFolder, settings));
    EXPECT_TRUE(settings.found);
    EXPECT_EQ(settings.password_policy, 1);
    ASSERT_EQ(settings.enabled_suites.Count(), 5u);
    EXPECT_EQ(settings.enabled_suites.At(0)->Second(), 0x35);
    EXPECT_EQ(settings.enabled_suites.At(4)->Second(), 0x0A);
    ASSERT_EQ(settings.enabled_kinds.Count(), 3u);
    // Index 2 is the last of the three bytes set for each kind, so this also shows that the bytes
    // keep their order.
    EXPECT_EQ(settings.enabled_kinds.At(1)->Bytes()[2], 0xC0);
}

TEST_F(SecurityStoreFilesTest, OldSettingsFilesGiveNothing) {
    // A file with this old version still counts as read, so the call returns true, but it is
    // marked too old and yields no suites.
    WriteRecords(kSecuritySettingsFile, 0x04000000, {new TaggedRecord(1)});
    SecuritySettingsData settings;
    ASSERT_TRUE(ReadSettingsFile(kFolder, settings));
    EXPECT_TRUE(settings.too_old);
    EXPECT_EQ(settings.enabled_suites.Count(), 0u);
}

TEST_F(SecurityStoreFilesTest, TruncationAtEveryByteKeepsWhatIsWhole) {
    ListHead entries;
    // The accented letter makes sure that names outside ASCII survive the trip through the file.
    for (unsigned char seed : {10, 20, 30}) MakeEntry(u"Authority \u00e9", seed, false)->AppendTo(&entries);
    ASSERT_TRUE(WriteCertificateFile(kFolder, CertificateFileKind::kAuthority, kSecurityFilesVersion, nullptr,
                                     nullptr, entries));
    std::ifstream in(File("vkcacrt6.dat"), std::ios::binary);
    const Bytes whole{std::istreambuf_iterator<char>(in), {}};
    CertificateFileData full;
    ASSERT_TRUE(ReadCertificateFile(kFolder, CertificateFileKind::kAuthority, full));
    ASSERT_EQ(full.entries.Count(), 3);
    // Below 12 bytes the header is incomplete and the read fails. From 12 on it succeeds, even
    // when the cut falls inside a record, and gives the entries that were complete before the cut.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read.
        std::ofstream(File("vkcacrt6.dat"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), static_cast<std::streamsize>(cut));
        CertificateFileData data;
        EXPECT_EQ(ReadCertificateFile(kFolder, CertificateFileKind::kAuthority, data), cut >= 12) << cut;
        // Both lists are walked in step. Whatever was read must be the beginning of the written
        // list, in the same order, with no half-filled entry and none beyond the third.
        auto* expected = static_cast<CertificateListEntry*>(entries.First());
        for (ListLink* link = data.entries.First(); link; link = link->Next()) {
            ASSERT_NE(expected, nullptr);
            EXPECT_TRUE(SameEntry(*static_cast<CertificateListEntry*>(link), *expected)) << cut;
            expected = static_cast<CertificateListEntry*>(expected->Next());
        }
    }
    entries.DeleteAll();
}

TEST_F(SecurityStoreFilesTest, PersonalEntriesWithMissingChildrenAreDropped) {
    const RecordFieldSizes sizes{1, 4};
    // Builds a personal entry that is complete except for what the arguments spoil: the identifier
    // can be left out, and the key type can be one the reader does not accept.
    auto entry_record = [&](bool with_identifier, std::uint32_t key_type) {
        auto* record = new TaggedRecord(3);
        record->AddIntegerField(&sizes, 32, key_type, false);
        record->AddStringField(&sizes, 33, "Mine");
        record->AddStringField(&sizes, 34, "subject");
        record->AddStringField(&sizes, 35, "certificate");
        record->AddStringField(&sizes, 64, "encrypted key");
        record->AddStringField(&sizes, 65, "checkchk");
        if (with_identifier) record->AddStringField(&sizes, 66, "identifier-of-twenty");
        return record;
    };
    // The password record holds two child records, 80 for the block and 81 for its 8-byte check.
    // Only the size of the block varies.
    auto password = [&](std::uint32_t block_size) {
        auto* record = new TaggedRecord(4);
        TaggedRecord block(80);
        const Bytes bytes(block_size, 0x42);
        (void)block.AddBytes(bytes.data(), block_size);
        TaggedRecord check(81);
        (void)check.AddBytes(bytes.data(), 8);
        record->AddRecord(block, &sizes);
        record->AddRecord(check, &sizes);
        return record;
    };
    // Of these six records two entries survive. The 127-byte password block is too short, the
    // second entry lacks its identifier, the third has key type 0, and record 9 is unknown. None
    // of them stops the reading, so the last entry, with key type 2, is still reached.
    WriteRecords(kPersonalCertificatesFile, kSecurityFilesVersion,
                 {password(127), entry_record(true, 1), entry_record(false, 1), entry_record(true, 0),
                  new TaggedRecord(9), entry_record(true, 2)});
    CertificateFileData data;
    ASSERT_TRUE(ReadCertificateFile(kFolder, CertificateFileKind::kPersonal, data));
    EXPECT_FALSE(data.password_taken);
    ASSERT_EQ(data.entries.Count(), 2);
    auto* second = static_cast<CertificateListEntry*>(data.entries.Last());
    EXPECT_EQ(second->key_type, StoredKeyType::kDsa);
    EXPECT_EQ(second->key_identifier.Length(), 20u);
    EXPECT_EQ(std::u16string(second->name.Text()), u"Mine");

    // Together with the 127 bytes refused above, this fixes the smallest accepted password block
    // at 128 bytes.
    WriteRecords(kPersonalCertificatesFile, kSecurityFilesVersion, {password(128)});
    CertificateFileData with_password;
    ASSERT_TRUE(ReadCertificateFile(kFolder, CertificateFileKind::kPersonal, with_password));
    EXPECT_TRUE(with_password.password_taken);
    EXPECT_EQ(with_password.password_block.Length(), 128u);
}

TEST_F(SecurityStoreFilesTest, PersonalFileRoundTripsWithItsPassword) {
    ListHead entries;
    MakeEntry(u"First", 1, true)->AppendTo(&entries);
    MakeEntry(u"Second", 2, true)->AppendTo(&entries);
    SslSecretVector32 block;
    SslSecretVector32 check;
    // The block is 160 bytes, above the 128-byte minimum, so its length has to come from the file
    // and not from a fixed size.
    const Bytes bytes(160, 7);
    block.Assign(bytes.data(), 160);
    check.Assign(bytes.data(), 8);
    ASSERT_TRUE(WriteCertificateFile(kFolder, CertificateFileKind::kPersonal, kSecurityFilesVersion, &block, &check,
                                     entries));
    CertificateFileData data;
    ASSERT_TRUE(ReadCertificateFile(kFolder, CertificateFileKind::kPersonal, data));
    EXPECT_TRUE(data.password_taken);
    ASSERT_EQ(data.entries.Count(), 2);
    EXPECT_TRUE(SameEntry(*static_cast<CertificateListEntry*>(data.entries.First()),
                          *static_cast<CertificateListEntry*>(entries.First())));
    EXPECT_TRUE(SameEntry(*static_cast<CertificateListEntry*>(data.entries.Last()),
                          *static_cast<CertificateListEntry*>(entries.Last())));
    // The copy belongs to the caller and is freed by the unique_ptr, separately from the list's
    // own entries, which DeleteAll frees first.
    std::unique_ptr<CertificateListEntry> copy(
        CertificateListEntry::CopyOf(*static_cast<CertificateListEntry*>(entries.First())));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(SameEntry(*copy, *static_cast<CertificateListEntry*>(entries.First())));
    entries.DeleteAll();
}

}  // namespace
