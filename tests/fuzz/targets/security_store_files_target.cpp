// The three files of the security store: the input is read as the settings
// file, the personal certificate file or the authority file (chosen by the
// last byte); whatever it holds, the readable entries are taken, broken ones
// dropped, and every entry taken is complete.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/files/file_kind.h"
#include "core/files/memory_file.h"
#include "core/records/record_file.h"
#include "fuzz_input.h"
#include "security/store/certificate_list_entry.h"
#include "security/store/security_store_files.h"

using namespace velka;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    const unsigned which = input.TakeChoice(2);
    const std::vector<std::uint8_t> bytes = input.TakeRest();
    auto* file = new MemoryFile();
    if (file->SetData(bytes.data(), static_cast<int>(bytes.size())) != 0 ||
        file->Open(kFileKindData, kFileModeRead, 0, 0) != 0) {
        delete file;
        return 0;
    }
    RecordFile records;
    if (!records.OpenForReading(file)) return 0;
    try {
        if (which == 0) {
            SecuritySettingsData settings;
            ReadSettingsRecords(records, settings);
            return 0;
        }
        const CertificateFileKind kind = which == 1 ? CertificateFileKind::kPersonal : CertificateFileKind::kAuthority;
        CertificateFileData certificates;
        ReadCertificateRecords(records, kind, certificates);
        if (certificates.password_taken && certificates.password_block.Length() < kPasswordBlockMinimum) std::abort();
        for (ListLink* link = certificates.entries.First(); link; link = link->Next()) {
            auto* entry = static_cast<CertificateListEntry*>(link);
            if (entry->key_type == StoredKeyType::kUnusable) std::abort();
            (void)entry->Certificate();
        }
    } catch (int) {
        // Out of memory for a huge declared payload.
    }
    return 0;
}
