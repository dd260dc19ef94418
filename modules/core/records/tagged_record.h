#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "core/memory/memory_pool.h"
#include "core/records/record_field_sizes.h"

namespace velka {

class AbstractFile;
class ByteString;
class DiskFile;

// One record of a tagged-record file in memory: a tag, payload bytes and the
// child records parsed from the payload. Small payloads live inside the
// record, medium ones in one 16 KB block, large ones in pieces of a memory
// pool, so growing never copies what is stored. Every payload byte is
// cleared before its memory is freed (records hold cookies and keys).
//
// Calls that take field sizes use the record's defaults (1 and 2 unless set)
// for null.
class TaggedRecord : public ListLink {
public:
    static constexpr std::uint32_t kInlineSize = 512;
    static constexpr std::uint32_t kBlockSize = 16384;
    static constexpr std::uint32_t kPieceSize = 4096;

    // An empty record with the tag; its large payloads are counted as
    // document memory.
    explicit TaggedRecord(std::uint32_t tag);
    ~TaggedRecord() override;

    // Reads one record from a file; null on any failure (a short read
    // included). Throws -2 when the payload cannot be stored.
    static TaggedRecord* Create(AbstractFile* file, const RecordFieldSizes* sizes);

    std::uint32_t Tag() const { return tag_; }
    bool IsFlagRecord() const { return (tag_ & kFlagRecordBit) != 0; }
    std::uint32_t PayloadLength() const { return length_; }
    ListHead& Children() { return children_; }
    void SetDefaultSizes(const RecordFieldSizes& sizes) { default_sizes_ = sizes; }

    // Building. AddBytes answers 1, or 0 for no data; memory running out
    // throws -2.
    int AddBytes(const void* data, std::uint32_t n);
    // The text without its terminator; nothing for null.
    void AddString(const char* text);
    // 4 bytes big-endian, or with shortest its leading zero bytes dropped
    // (nothing for 0).
    void SetInteger(std::uint32_t value, bool shortest);
    // Appends the child's encoding to this payload.
    void AddRecord(const TaggedRecord& child, const RecordFieldSizes* sizes);
    void AddStringField(const RecordFieldSizes* sizes, std::uint32_t tag, const char* text);
    void AddIntegerField(const RecordFieldSizes* sizes, std::uint32_t tag, std::uint32_t value, bool shortest);
    void AddFlagField(const RecordFieldSizes* sizes, std::uint32_t tag);
    // Writes the record's encoding; false when a write is short or there is
    // no file.
    bool WriteTo(DiskFile* file, const RecordFieldSizes* sizes) const;

    // Reading from the payload at the cursor.
    void ResetCursor();
    // Copies up to *count bytes (0: all that is left) and advances; *count
    // becomes the number copied. True when the whole count was copied.
    bool ReadBytes(void* buffer, std::uint32_t* count);
    // A new terminated copy of the whole payload (release with Deallocate);
    // null when that much cannot be read from the cursor or memory is short.
    char* GetString();
    // The same into a string; false on failure.
    bool GetStringInto(ByteString& out);
    // Up to 4 bytes from the cursor as a big-endian number; with last_bytes
    // a longer payload is read from its last 4 bytes.
    std::uint32_t GetInteger(bool last_bytes);
    std::uint32_t GetIntegerAtCursor();

    // The next child record at the cursor; null at the end or when it is
    // incomplete.
    TaggedRecord* ParseSubRecord(const RecordFieldSizes* sizes);
    // Replaces the children by those parsed from the whole payload.
    void ParseSubRecords(const RecordFieldSizes* sizes);
    // The first child with exactly this tag (flag bit included), or null.
    TaggedRecord* FindField(std::uint32_t tag) const;
    // The next child after the given one with the tag (0: the given child's
    // tag); null when the child is not one of this record's or none follows.
    TaggedRecord* FindNextField(const TaggedRecord* child, std::uint32_t tag) const;
    bool HasField(std::uint32_t tag) const { return FindField(tag) != nullptr; }
    // The field readers read their child's payload from its start.
    char* GetStringField(std::uint32_t tag);
    bool GetStringFieldInto(std::uint32_t tag, ByteString& out);
    std::uint32_t GetIntegerField(std::uint32_t tag);
    std::uint32_t GetIntegerFieldAtCursor(std::uint32_t tag);

private:
    struct Piece;

    // A record being read from a file or a payload, not accounted.
    explicit TaggedRecord(std::uint32_t tag, int accounted);

    template <typename Read>
    static TaggedRecord* Parse(Read read, const RecordFieldSizes& sizes);
    const RecordFieldSizes& SizesOr(const RecordFieldSizes* sizes) const;
    // Calls sink(bytes, n) for the encoding: header, then the payload parts.
    template <typename Sink>
    bool Encode(const RecordFieldSizes& sizes, Sink sink) const;
    void AppendToPieces(const unsigned char* data, std::uint32_t n);
    void ClearPayload();

    std::uint32_t tag_;
    std::uint32_t length_ = 0;
    std::uint32_t capacity_ = 0;
    unsigned char inline_[kInlineSize];
    unsigned char* buffer_ = nullptr;
    MemoryPool pool_;
    Piece* first_piece_ = nullptr;
    Piece* last_piece_ = nullptr;
    // Read cursor: the current piece (pool storage), the offset in the buffer
    // or the piece, the payload bytes consumed.
    Piece* cursor_piece_ = nullptr;
    std::uint32_t cursor_offset_ = 0;
    std::uint32_t cursor_consumed_ = 0;
    ListHead children_;
    RecordFieldSizes default_sizes_ = kDefaultRecordFieldSizes;
};

}  // namespace velka
