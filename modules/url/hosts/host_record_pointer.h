#pragma once

namespace velka {

class HostRecord;

// A counted pointer to a host record. Host records belong to the URL
// manager's host store, so the pointer never deletes one.
class HostRecordPointer {
public:
    HostRecordPointer() = default;
    ~HostRecordPointer() { Reset(); }
    HostRecordPointer(const HostRecordPointer&) = delete;
    HostRecordPointer& operator=(const HostRecordPointer&) = delete;

    // Lowers the count of the record held (when above 0), then holds the new
    // one (which may be null) and raises its count.
    void Set(HostRecord* record);
    void Reset() { Set(nullptr); }

    HostRecord* Get() const { return record_; }

private:
    HostRecord* record_ = nullptr;
};

}  // namespace velka
