/*
 * Stores the security settings and the personal and authority certificate lists as tagged record
 * files, and reads them back. Reading opens the current file or its fallback, checks the
 * application version in the header, then walks the top-level records and parses the children of
 * those it wants. Writing goes the other way: each record is built in memory from child fields and
 * then appended to the file. The readers and writers share the tags below, so a tag changed for
 * one side must change for the other. Children that the reader requires have to be written even
 * when they are empty.
 */
#include "security/store/security_store_files.h"

#include <memory>
#include <new>
#include <vector>

#include "core/allocation.h"
#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "core/text/utf8_codec.h"
#include "security/store/certificate_list_entry.h"
#include "security/random/random_seed.h"

namespace velka {

namespace {

// Record tags.
constexpr std::uint32_t kSettingsRecord = 1;
constexpr std::uint32_t kAuthorityRecord = 2;
constexpr std::uint32_t kPersonalRecord = 3;
constexpr std::uint32_t kPasswordRecord = 4;
constexpr std::uint32_t kPolicyField = 16;
constexpr std::uint32_t kSuitesField = 17;
constexpr std::uint32_t kKindsField = 18;
constexpr std::uint32_t kKeyTypeField = 32;
constexpr std::uint32_t kNameField = 33;
constexpr std::uint32_t kSubjectField = 34;
constexpr std::uint32_t kCertificateField = 35;
constexpr std::uint32_t kEncryptedKeyField = 64;
constexpr std::uint32_t kKeyCheckField = 65;
constexpr std::uint32_t kKeyIdentifierField = 66;
constexpr std::uint32_t kPasswordBlockField = 80;
constexpr std::uint32_t kPasswordCheckField = 81;
// Flag records: on disk 0xB0, 0xB1 and 0xB2 with one-byte tags.
constexpr std::uint32_t kUserFlag1Field = 0x30;
constexpr std::uint32_t kUserFlag2Field = 0x31;
constexpr std::uint32_t kBuiltInField = 0x32;

// The whole payload of a child into the vector; false when the child is
// missing or does not fit.
bool TakeField(TaggedRecord& record, std::uint32_t tag, SslByteVector& vector) {
    TaggedRecord* field = record.FindField(tag);
    if (!field) return false;
    // Emptying the vector and rewinding the field let one child be taken again, or one vector be
    // reused, without leftovers from an earlier load.
    vector.Resize(0);
    field->ResetCursor();
    return vector.LoadFromTaggedRecord(field, nullptr);
}

// A list in its wire form (2-byte length and elements) from a child; an
// encoding that does not read as a valid list leaves the list empty.
void TakeList(TaggedRecord& record, std::uint32_t tag, SslRecordList& list) {
    list.SetCount(0);
    TaggedRecord* field = record.FindField(tag);
    if (!field) return;
    field->ResetCursor();
    if (!list.LoadFromTaggedRecord(field, nullptr)) list.SetCount(0);
    // A list that does not load counts as empty rather than as a failure, so no error may stay
    // behind on it for later users of the list.
    list.ClearError();
}

// Builds one entry from a parsed record, or answers null when the record has to be dropped. The
// unique_ptr frees a half-filled entry on every early return; on success the caller takes
// ownership. Running out of memory is thrown instead, so it is not mistaken for a bad record.
CertificateListEntry* ReadEntry(TaggedRecord& record, CertificateFileKind kind) {
    if (!record.HasField(kKeyTypeField)) return nullptr;
    // Only the low 16 bits count: a stored 0x00010001 is read as key type 1.
    const auto key_type = static_cast<StoredKeyType>(record.GetIntegerField(kKeyTypeField) & 0xFFFF);
    if (key_type == StoredKeyType::kUnusable) return nullptr;
    std::unique_ptr<CertificateListEntry> entry(NewOrNull<CertificateListEntry>());
    if (!entry) ThrowStatus(kStatusOutOfMemory);
    entry->key_type = key_type;
    SslVector32 name;
    if (!TakeField(record, kNameField, name) || !TakeField(record, kSubjectField, entry->subject_name) ||
        !TakeField(record, kCertificateField, entry->certificate))
        return nullptr;
    // The name child must be present but may be empty; the entry's name is then left as it was
    // constructed.
    if (name.Length() > 0 &&
        entry->name.SetUtf8(reinterpret_cast<const char*>(name.Data()), static_cast<int>(name.Length())) < 0)
        return nullptr;
    if (kind == CertificateFileKind::kPersonal) {
        // A personal entry is of use only with its key, so all three key children are required
        // here, while an authority record is accepted without them.
        if (!TakeField(record, kEncryptedKeyField, entry->encrypted_key) ||
            !TakeField(record, kKeyCheckField, entry->key_check) ||
            !TakeField(record, kKeyIdentifierField, entry->key_identifier))
            return nullptr;
    } else {
        // A flag is true by the mere presence of its record. The lookup needs kFlagRecordBit added
        // to the tag, whereas AddFlagField is given the plain tag when writing.
        entry->user_flag_1 = record.HasField(kUserFlag1Field | kFlagRecordBit);
        entry->user_flag_2 = record.HasField(kUserFlag2Field | kFlagRecordBit);
        entry->built_in = record.HasField(kBuiltInField | kFlagRecordBit);
    }
    return entry.release();
}

// Takes both password vectors or neither: they are loaded into locals and copied only after both
// sizes pass. A 128-byte block with a 7-byte check therefore leaves data untouched and
// password_taken false.
void TakePassword(TaggedRecord& record, CertificateFileData& data) {
    SslSecretVector32 block;
    SslSecretVector32 check;
    if (!TakeField(record, kPasswordBlockField, block) || !TakeField(record, kPasswordCheckField, check)) return;
    if (block.Length() < kPasswordBlockMinimum || check.Length() < kPasswordCheckMinimum) return;
    data.password_block.CopyFrom(block);
    data.password_check.CopyFrom(check);
    data.password_taken = true;
}

// A data-folder file opened for reading or writing, or null.
DiskFile* OpenInFolder(const char16_t* folder, const char16_t* name, int mode) {
    UniString path;
    if (JoinFolderPath(folder, name, path) < 0) return nullptr;
    // The unique_ptr deletes the file object when opening fails; an opened one belongs to the
    // caller.
    std::unique_ptr<DiskFile> file(NewOrNull<DiskFile>());
    if (!file) return nullptr;
    file->SetPath(path.Text());
    if (file->Open(kFileKindData, mode, 0, 0) < 0) return nullptr;
    return file.release();
}

// Opens the current file, else the fallback, whose header reads.
bool OpenForReading(const char16_t* folder, const char16_t* current, const char16_t* fallback, RecordFile& file) {
    // The fallback is tried when the current file is missing and also when it opens but its header
    // does not read. The two files are never merged: the first readable header decides.
    for (const char16_t* name : {current, fallback}) {
        DiskFile* disk = OpenInFolder(folder, name, kFileModeRead);
        if (disk && file.OpenForReading(disk)) return true;
    }
    return false;
}

bool OpenForWriting(const char16_t* folder, const char16_t* name, std::uint32_t version, RecordFile& file) {
    DiskFile* disk = OpenInFolder(folder, name, kFileModeWrite);
    return disk && file.OpenForWriting(disk, version, 1, 4);
}

// Appends a vector's bytes as a child record.
void AddVectorField(TaggedRecord& record, const RecordFieldSizes& sizes, std::uint32_t tag,
                    const SslByteVector& vector) {
    TaggedRecord field(tag);
    vector.SaveToTaggedRecord(&field);
    record.AddRecord(field, &sizes);
}

// A list in its wire form as a child record.
void AddListField(TaggedRecord& record, const RecordFieldSizes& sizes, std::uint32_t tag, const SslRecordList& list) {
    // GetLength gives the size of the whole wire form, and the buffer must have that size before
    // WriteTo fills it.
    std::vector<unsigned char> bytes(list.GetLength());
    (void)list.WriteTo(bytes.data());
    TaggedRecord field(tag);
    (void)field.AddBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    record.AddRecord(field, &sizes);
}

}  // namespace

// Takes the first settings record and ignores whatever follows it. If the file has none, found
// stays false although the version has been filled in.
void ReadSettingsRecords(RecordFile& file, SecuritySettingsData& data) {
    data.application_version = file.ApplicationVersion();
    // A version below 0x05000000, such as 0x04FFFFFF, is reported as found and too old, which lets
    // the caller tell it from a file without a settings record.
    if (data.application_version < kSecuritySettingsMinimumVersion) {
        data.found = true;
        data.too_old = true;
        return;
    }
    const RecordFieldSizes sizes = file.FieldSizes();
    while (TaggedRecord* read = file.ReadRecord()) {
        std::unique_ptr<TaggedRecord> record(read);
        if (record->Tag() != kSettingsRecord) continue;
        record->ParseSubRecords(&sizes);
        data.found = true;
        // A missing policy reads as 0, the same value as a stored policy of 0; larger integers are
        // cut to 16 bits.
        data.password_policy = record->HasField(kPolicyField)
                                   ? static_cast<std::uint16_t>(record->GetIntegerField(kPolicyField))
                                   : 0;
        TakeList(*record, kSuitesField, data.enabled_suites);
        TakeList(*record, kKindsField, data.enabled_kinds);
        return;
    }
}

// Appends every usable entry of the wanted kind to data.entries in file order. A file that is too
// old gives no entries and no separate mark, only its version in data.
void ReadCertificateRecords(RecordFile& file, CertificateFileKind kind, CertificateFileData& data) {
    data.application_version = file.ApplicationVersion();
    // The low byte of the version is ignored. 0x0505000D becomes 0x05050000 and is read;
    // 0x0504FFFF becomes 0x0504FF00 and is refused.
    if ((data.application_version & ~0xFFu) <= kSecurityCertificatesMinimumVersion) return;
    const RecordFieldSizes sizes = file.FieldSizes();
    // One tag is accepted per file kind, so a personal record in an authority file is skipped like
    // an unknown one.
    const std::uint32_t entry_tag = kind == CertificateFileKind::kPersonal ? kPersonalRecord : kAuthorityRecord;
    bool password_seen = false;
    while (TaggedRecord* read = file.ReadRecord()) {
        std::unique_ptr<TaggedRecord> record(read);
        // Only the first password record counts. It is marked as seen before its sizes are
        // checked, so a later record does not replace one that TakePassword turned down.
        if (kind == CertificateFileKind::kPersonal && record->Tag() == kPasswordRecord && !password_seen) {
            record->ParseSubRecords(&sizes);
            password_seen = true;
            TakePassword(*record, data);
        } else if (record->Tag() == entry_tag) {
            record->ParseSubRecords(&sizes);
            // The list takes over the entry here, and the destructor of data deletes it.
            if (CertificateListEntry* entry = ReadEntry(*record, kind)) entry->AppendTo(&data.entries);
        }
    }
}

// True means only that a header was read. The caller still has to look at found and too_old before
// using the values.
bool ReadSettingsFile(const char16_t* folder, SecuritySettingsData& data) {
    RecordFile file;
    if (!OpenForReading(folder, kSecuritySettingsFile, kSecuritySettingsFallback, file)) return false;
    ReadSettingsRecords(file, data);
    return true;
}

bool ReadCertificateFile(const char16_t* folder, CertificateFileKind kind, CertificateFileData& data) {
    RecordFile file;
    const bool personal = kind == CertificateFileKind::kPersonal;
    if (!OpenForReading(folder, personal ? kPersonalCertificatesFile : kAuthorityCertificatesFile,
                        personal ? kPersonalCertificatesFallback : kAuthorityCertificatesFallback, file))
        return false;
    ReadCertificateRecords(file, kind, data);
    return true;
}

// Writes a single settings record, with both list children present even for empty lists. The
// version it stamps is above the minimum, so ReadSettingsRecords accepts the result.
bool WriteSettingsFile(const char16_t* folder, std::uint16_t password_policy, const SslCipherSuiteList& suites,
                       const Ssl2CipherKindList& kinds) {
    RecordFile file;
    if (!OpenForWriting(folder, kSecuritySettingsFile, kSecurityFilesVersion, file)) return false;
    const RecordFieldSizes sizes = file.FieldSizes();
    TaggedRecord record(kSettingsRecord);
    record.AddIntegerField(&sizes, kPolicyField, password_policy, false);
    AddListField(record, sizes, kSuitesField, suites);
    AddListField(record, sizes, kKindsField, kinds);
    return file.WriteRecord(record);
}

// Writes all entries in list order, whatever their change mark says, and stops at the first record
// that fails. The caller chooses the version; with its low byte cleared it must still exceed
// 0x0504FFFF, or ReadCertificateRecords will take nothing from the file.
bool WriteCertificateFile(const char16_t* folder, CertificateFileKind kind, std::uint32_t application_version,
                          const SslByteVector* password_block, const SslByteVector* password_check,
                          const ListHead& entries) {
    const bool personal = kind == CertificateFileKind::kPersonal;
    RecordFile file;
    if (!OpenForWriting(folder, personal ? kPersonalCertificatesFile : kAuthorityCertificatesFile,
                        application_version, file))
        return false;
    const RecordFieldSizes sizes = file.FieldSizes();
    if (personal) {
        TaggedRecord record(kPasswordRecord);
        TaggedRecord block(kPasswordBlockField);
        TaggedRecord check(kPasswordCheckField);
        // A null pointer leaves its child empty, just like an empty vector. On reading, such a
        // child is below the minimum size, so password_taken stays false.
        if (password_block) password_block->SaveToTaggedRecord(&block);
        if (password_check) password_check->SaveToTaggedRecord(&check);
        record.AddRecord(block, &sizes);
        record.AddRecord(check, &sizes);
        if (!file.WriteRecord(record)) return false;
    }
    for (ListLink* link = entries.First(); link; link = link->Next()) {
        const auto& entry = *static_cast<const CertificateListEntry*>(link);
        TaggedRecord record(personal ? kPersonalRecord : kAuthorityRecord);
        record.AddIntegerField(&sizes, kKeyTypeField, static_cast<std::uint32_t>(entry.key_type), false);
        TaggedRecord name(kNameField);
        if (entry.name.Length() > 0) {
            // The UTF-8 size is measured first because it can differ from the UTF-16 length: "é"
            // is one unit in memory and two bytes on disk.
            const int size = MeasureUtf8(entry.name.Text(), entry.name.Length());
            std::vector<char> utf8(static_cast<std::size_t>(size > 0 ? size : 0));
            (void)EncodeUtf8(entry.name.Text(), entry.name.Length(), utf8.data(), size, nullptr);
            (void)name.AddBytes(utf8.data(), static_cast<std::uint32_t>(utf8.size()));
        }
        // Added even for an entry without a name, since ReadEntry drops a record that has no name
        // child.
        record.AddRecord(name, &sizes);
        AddVectorField(record, sizes, kSubjectField, entry.subject_name);
        AddVectorField(record, sizes, kCertificateField, entry.certificate);
        if (personal) {
            AddVectorField(record, sizes, kEncryptedKeyField, entry.encrypted_key);
            AddVectorField(record, sizes, kKeyCheckField, entry.key_check);
            AddVectorField(record, sizes, kKeyIdentifierField, entry.key_identifier);
        } else {
            // Only set flags are written; a missing flag record is what reads back as false.
            if (entry.user_flag_1) record.AddFlagField(&sizes, kUserFlag1Field);
            if (entry.user_flag_2) record.AddFlagField(&sizes, kUserFlag2Field);
            if (entry.built_in) record.AddFlagField(&sizes, kBuiltInField);
        }
        if (!file.WriteRecord(record)) return false;
    }
    return true;
}

}  // namespace velka
