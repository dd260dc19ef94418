#pragma once

#include <cstdint>

#include "core/containers/keyed_link_table.h"

namespace velka {

class HostRecord;

// The host records by ASCII name, compared without regard to case and with
// escapes decoded. The store owns its records: they leave it only when it is
// destroyed.
class HostRecordStore {
public:
    static constexpr std::uint32_t kBuckets = 64;

    HostRecordStore();
    ~HostRecordStore();
    HostRecordStore(const HostRecordStore&) = delete;
    HostRecordStore& operator=(const HostRecordStore&) = delete;

    // Allocates the table; -2 when out of memory.
    [[nodiscard]] int Init();

    // The record of the ASCII name (null: the empty name) in any letter case;
    // with create set a missing one is made and filed under the lower-case
    // name. Null when none is found or made.
    HostRecord* FindOrCreate(const char* name, bool create);
    // The same for a name optionally followed by a colon and a decimal port:
    // the name ends at the first colon, the port (0 without a colon) goes to
    // port.
    HostRecord* FindOrCreateWithPort(const char* name, std::uint16_t& port, bool create);

    std::uint32_t Count() const { return table_.Count(); }

private:
    KeyedLinkTable table_;
};

}  // namespace velka
