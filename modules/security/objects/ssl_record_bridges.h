#pragma once

namespace velka {

class SslByteVector;
class SslLoadableRecord;
class TaggedRecord;

// Bridges between records, vectors and the tagged-record files.

// The vector holds the record's encoding (empty when it cannot be sized).
void SerializeRecord(const SslLoadableRecord& record, SslByteVector& vector);
// Appends the record's encoding to the vector.
void AppendRecord(const SslLoadableRecord& record, SslByteVector& vector);
// The record reads from the vector's bytes (the vector is not changed);
// answers the position after what it consumed.
const unsigned char* ReadRecordFromVector(SslLoadableRecord& record, const SslByteVector& vector);
// Appends the record's encoding to the tagged record's payload.
void SaveRecordToTaggedRecord(const SslLoadableRecord& record, TaggedRecord* tagged);

}  // namespace velka
