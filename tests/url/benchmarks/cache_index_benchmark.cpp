// Reads a cache index of 10 000 entries and reports the time: the records
// are parsed, the URL records and their load states made and filed. The
// cache files are not there, so each entry ends as a visited link.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "platform/host/file_system.h"
#include "url/records/url_manager.h"
#include "url/records/url_record_table.h"

namespace {

constexpr int kEntryCount = 10000;

// Writes the index that ReadCacheIndex will load, one tagged record for each entry. The device
// root and the cache folder must be set before, since the path lies inside that folder.
bool WriteIndex() {
    auto* file = new velka::DiskFile();
    file->SetPath(u"\\cache4\\dcache4.url");
    if (file->Open(velka::kFileKindData, velka::kFileModeWrite, 0, 0) < 0) return false;
    velka::RecordFile records;
    if (!records.OpenForWriting(file, 0x20000, 1, 2)) return false;
    for (int i = 0; i < kEntryCount; ++i) {
        velka::TaggedRecord entry(1);
        // The remainder spreads the pages over 97 hosts, so entries 0 and 97 share host0 but
        // differ in the page number.
        std::string url =
            "http://host" + std::to_string(i % 97) + ".example.test/page" + std::to_string(i) + ".html";
        // Adding 10000 keeps the number at five digits, from vkr10000 to vkr19999.
        std::string name = "vkr" + std::to_string(10000 + i) + ".htm";
        entry.AddStringField(nullptr, 3, url.c_str());
        entry.AddIntegerField(nullptr, 4, 1700000000u + static_cast<std::uint32_t>(i), false);
        entry.AddIntegerField(nullptr, 5, 1700000000u, false);
        entry.AddIntegerField(nullptr, 7, 2, false);
        entry.AddIntegerField(nullptr, 8, 4096, false);
        entry.AddStringField(nullptr, 9, "text/html");
        entry.AddStringField(nullptr, 10, "utf-8");
        velka::TaggedRecord information(16);
        information.AddStringField(nullptr, 21, "Mon, 14 Dec 2026 10:00:00 GMT");
        information.AddStringField(nullptr, 25, "\"etag-value\"");
        information.AddStringField(nullptr, 24, "text/html; charset=utf-8");
        information.AddIntegerField(nullptr, 28, 200, false);
        // The nested record must be complete at this point, with its fields added before it goes
        // into the entry.
        entry.AddRecord(information, nullptr);
        entry.AddStringField(nullptr, 13, name.c_str());
        if (!records.WriteRecord(entry)) return false;
    }
    return true;
}

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    std::string root = (std::filesystem::temp_directory_path() / "velka-cache-index-benchmark").string();
    // Leftovers of an earlier run would change what is read, so the folder starts out empty.
    std::filesystem::remove_all(root);
    if (!host::PrepareDeviceRoot(root)) return 1;
    host::SetDeviceRoot(root);
    velka::UrlManager* manager = nullptr;
    // The order of these conditions matters: the index is written only once the manager exists and
    // its cache folder is set.
    if (velka::UrlManager::Create(manager) < 0 || manager->SetCacheFolder(u"\\cache4", true) < 0 || !WriteIndex())
        return 1;
    // Writing the index lies outside the measured span; only the reading is timed.
    auto start = Clock::now();
    int status = manager->ReadCacheIndex();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The time for each entry is in microseconds: 0.05 s in total gives 0.05 * 1e6 / 10000 = 5.0.
    // The record count adds up both tables.
    std::printf("read a %d-entry cache index in %.3f s (%.1f us per entry), status %d, %u records filed\n",
                kEntryCount, seconds, seconds * 1e6 / kEntryCount, status,
                manager->UrlTable()->Count() + manager->CacheTable()->Count());
    delete manager;
    std::filesystem::remove_all(root);
    return status < 0 ? 1 : 0;
}
