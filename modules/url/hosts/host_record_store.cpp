/*
 * Files host records under their lower-case names and owns them. A lookup with create makes a
 * missing record, so later lookups of the name in any letter case share it; the store's destructor
 * deletes them all. Names with a port are split first and then take the same path.
 */
#include "url/hosts/host_record_store.h"

#include <cstring>
#include <string>

#include "core/url/url_keys.h"
#include "url/hosts/host_record.h"

namespace velka {

HostRecordStore::HostRecordStore() : table_(kBuckets, CompareUrlKeysNoCase) {}

HostRecordStore::~HostRecordStore() {
    // Each record leaves the table before it is deleted, so First never meets a freed one.
    while (ListLink* record = table_.First()) {
        table_.Remove(record);
        delete record;
    }
}

int HostRecordStore::Init() {
    return table_.Init();
}

HostRecord* HostRecordStore::FindOrCreate(const char* name, bool create) {
    // Records are filed under lower-case names, so that the table's buckets
    // (chosen by the exact bytes) find a name in any letter case.
    try {
        std::string key(name ? name : "");
        for (char& c : key) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
        }
        if (ListLink* found = table_.Find(key.c_str())) return static_cast<HostRecord*>(found);
        if (!create) return nullptr;
        HostRecord* record;
        // With create, null means that the record could not be made, not that the name is unknown.
        if (HostRecord::Create(key.c_str(), record) < 0) return nullptr;
        table_.Add(record);
        return record;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

HostRecord* HostRecordStore::FindOrCreateWithPort(const char* name, std::uint16_t& port, bool create) {
    port = 0;
    if (!name) return FindOrCreate(nullptr, create);
    const char* colon = std::strchr(name, ':');
    if (!colon) return FindOrCreate(name, create);
    unsigned value = 0;
    // Reads digits up to the first other character and keeps 16 bits: ":8080/x" gives 8080, ":"
    // gives 0 and ":65616" gives 80.
    for (const char* p = colon + 1; *p >= '0' && *p <= '9'; ++p) value = (value * 10 + (*p - '0')) & 0xFFFF;
    port = static_cast<std::uint16_t>(value);
    try {
        std::string host(name, static_cast<std::size_t>(colon - name));
        return FindOrCreate(host.c_str(), create);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace velka
