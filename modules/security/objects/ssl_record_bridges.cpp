/*
 * Converts between records and byte vectors: the writing functions ask a record for its length,
 * size the vector to it and let the record write straight into the vector's storage.
 */
#include "security/objects/ssl_record_bridges.h"

#include "security/objects/ssl_byte_vector.h"

namespace velka {

void SerializeRecord(const SslLoadableRecord& record, SslByteVector& vector) {
    const std::uint32_t length = record.GetLength();
    vector.Resize(length);
    // WriteTo is given no capacity, so a vector that did not reach the length is emptied instead
    // of being written past its end.
    if (vector.Length() != length) {
        vector.Resize(0);
        return;
    }
    (void)record.WriteTo(vector.Data());
}

void AppendRecord(const SslLoadableRecord& record, SslByteVector& vector) {
    const std::uint32_t old_length = vector.Length();
    const std::uint32_t length = record.GetLength();
    vector.Resize(old_length + length);
    if (vector.Length() != old_length + length) return;
    (void)record.WriteTo(vector.Data() + old_length);
}

const unsigned char* ReadRecordFromVector(SslLoadableRecord& record, const SslByteVector& vector) {
    std::uint32_t remaining = vector.Length();
    return record.ReadFrom(vector.Data(), remaining);
}

void SaveRecordToTaggedRecord(const SslLoadableRecord& record, TaggedRecord* tagged) {
    SslVector32 encoding;
    SerializeRecord(record, encoding);
    encoding.SaveToTaggedRecord(tagged);
}

}  // namespace velka
