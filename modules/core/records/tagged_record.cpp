/*
 * Holds a record of tag, length and payload, and converts it to and from bytes; a payload may
 * itself contain encoded records. Appended bytes go to the inline buffer, then to one allocated
 * block, then to a chain of pool pieces, with length_ counting them throughout. Encode passes
 * header and payload to a sink, either a file or another record's AddBytes. Parse is its mirror
 * and pulls bytes from a file or from a parent's payload. Payload reads share one forward cursor,
 * so reading again from the start needs ResetCursor.
 */
#include "core/records/tagged_record.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/allocation.h"
#include "core/files/abstract_file.h"
#include "core/files/disk_file.h"
#include "core/records/big_endian.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/text_allocation.h"

namespace velka {

// A new piece is linked only when the last one is full, so every piece but the last holds
// kPieceSize bytes.
struct TaggedRecord::Piece {
    Piece* next;
    std::uint32_t used;
    unsigned char data[kPieceSize];
};

namespace {

// Payloads are read through a stack buffer of this size, so memory grows with the bytes that
// arrive and not with the length the header claims. A length of 5000 is read as 2048, 2048 and
// 904.
constexpr std::uint32_t kReadChunk = 2048;

// The limit of 4 keeps a tag and a length field within the 4-byte and 8-byte buffers used by Parse
// and Encode.
bool ValidSizes(const RecordFieldSizes& sizes) {
    return sizes.tag_size >= 1 && sizes.tag_size <= 4 && sizes.length_size >= 1 && sizes.length_size <= 4;
}

}  // namespace

TaggedRecord::TaggedRecord(std::uint32_t tag) : tag_(tag), pool_(1) {}

TaggedRecord::TaggedRecord(std::uint32_t tag, int accounted) : tag_(tag), pool_(accounted) {}

TaggedRecord::~TaggedRecord() {
    ClearPayload();
    children_.DeleteAll();
    Unlink();
}

// Zeroing comes before freeing because the walk goes through memory that belongs to the pool. The
// tag and the children stay as they are.
void TaggedRecord::ClearPayload() {
    if (buffer_) std::memset(buffer_, 0, capacity_);
    // inline_ is part of the record itself and must not reach Deallocate.
    if (buffer_ && buffer_ != inline_) Deallocate(buffer_);
    for (Piece* piece = first_piece_; piece; piece = piece->next) std::memset(piece->data, 0, piece->used);
    pool_.FreeAll();
    buffer_ = nullptr;
    capacity_ = 0;
    first_piece_ = last_piece_ = cursor_piece_ = nullptr;
    length_ = 0;
    cursor_offset_ = cursor_consumed_ = 0;
}

// Parse stores the sizes a record was read with as its defaults, so nested records can be read
// without naming them again.
const RecordFieldSizes& TaggedRecord::SizesOr(const RecordFieldSizes* sizes) const {
    return sizes ? *sizes : default_sizes_;
}

// Leaves length_ to the caller, which also uses this to move bytes already counted.
void TaggedRecord::AppendToPieces(const unsigned char* data, std::uint32_t n) {
    // A failed append leaves the pieces as they were.
    Piece* last = last_piece_;
    std::uint32_t last_used = last ? last->used : 0;
    try {
        while (n) {
            if (!last_piece_ || last_piece_->used == kPieceSize) {
                void* block = pool_.Allocate(sizeof(Piece));
                if (!block) ThrowStatus(kStatusOutOfMemory);
                auto* piece = new (block) Piece{nullptr, 0, {}};
                if (last_piece_) {
                    last_piece_->next = piece;
                } else {
                    first_piece_ = piece;
                }
                last_piece_ = piece;
            }
            std::uint32_t room = kPieceSize - last_piece_->used;
            std::uint32_t take = n < room ? n : room;
            std::memcpy(last_piece_->data + last_piece_->used, data, take);
            last_piece_->used += take;
            data += take;
            n -= take;
        }
    } catch (...) {
        // Pieces added before the failure are only unlinked; their memory stays with the pool
        // until FreeAll.
        for (Piece* piece = last ? last->next : first_piece_; piece; piece = piece->next) {
            std::memset(piece->data, 0, piece->used);
        }
        if (last) {
            std::memset(last->data + last_used, 0, last->used - last_used);
            last->used = last_used;
            last->next = nullptr;
        } else {
            first_piece_ = nullptr;
        }
        last_piece_ = last;
        throw;
    }
}

// Returns 0 for null data and 1 otherwise, also for no bytes; running out of memory throws, with
// the payload and length_ still matching.
int TaggedRecord::AddBytes(const void* data, std::uint32_t n) {
    if (!data) return 0;
    if (!n) return 1;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Summed in 64 bits so that a large n cannot wrap to a small total and pass the capacity
    // tests.
    std::uint64_t needed = static_cast<std::uint64_t>(length_) + n;
    if (!first_piece_) {
        if (needed <= capacity_) {
            std::memcpy(buffer_ + length_, bytes, n);
            length_ += n;
            return 1;
        }
        // With neither buffer nor pieces the payload is empty, so the bytes go to the start.
        if (!buffer_ && needed <= kInlineSize) {
            buffer_ = inline_;
            capacity_ = kInlineSize;
            std::memcpy(buffer_, bytes, n);
            length_ = n;
            return 1;
        }
        if (needed <= kBlockSize) {
            // The old buffer is null or inline_ here, as a full-size block would have taken the
            // bytes above; so there is nothing to deallocate.
            auto* block = static_cast<unsigned char*>(AllocateOrThrow(kBlockSize));
            if (length_) std::memcpy(block, buffer_, length_);
            if (buffer_) std::memset(buffer_, 0, capacity_);
            buffer_ = block;
            capacity_ = kBlockSize;
            std::memcpy(buffer_ + length_, bytes, n);
            length_ += n;
            return 1;
        }
        // From here on the payload lives in pool pieces.
        if (length_) AppendToPieces(buffer_, length_);
        if (buffer_) {
            std::memset(buffer_, 0, capacity_);
            if (buffer_ != inline_) Deallocate(buffer_);
        }
        buffer_ = nullptr;
        capacity_ = 0;
    }
    // length_ grows only after the append, so a throw leaves it counting just the old bytes.
    AppendToPieces(bytes, n);
    length_ += n;
    return 1;
}

// The terminating zero is not stored; GetString and GetStringInto add it back. Null adds nothing.
void TaggedRecord::AddString(const char* text) {
    if (text) AddBytes(text, static_cast<std::uint32_t>(std::strlen(text)));
}

// Appends to the payload rather than replacing it. With shortest, leading zero bytes are dropped:
// 300 is stored as 01 2C, and 0 as no bytes at all, which reads back as 0.
void TaggedRecord::SetInteger(std::uint32_t value, bool shortest) {
    unsigned char bytes[4];
    PutBigEndian(value, 4, bytes);
    int skip = 0;
    if (shortest) {
        while (skip < 4 && !bytes[skip]) ++skip;
    }
    AddBytes(bytes + skip, static_cast<std::uint32_t>(4 - skip));
}

template <typename Sink>
bool TaggedRecord::Encode(const RecordFieldSizes& sizes, Sink sink) const {
    unsigned char header[8];
    PutBigEndian(tag_ & ~kFlagRecordBit, sizes.tag_size, header);
    // In memory the flag is bit 31, in the encoded form the top bit of the first tag byte,
    // whatever the tag size: flag tag 5 becomes 85 in one byte and 80 05 in two.
    if (IsFlagRecord()) {
        header[0] |= 0x80;
        return sink(header, sizes.tag_size);
    }
    PutBigEndian(length_, sizes.length_size, header + sizes.tag_size);
    if (!sink(header, sizes.tag_size + sizes.length_size)) return false;
    // A buffered payload goes out in one call, a chained one in a call for each piece.
    if (buffer_) return !length_ || sink(buffer_, length_);
    for (const Piece* piece = first_piece_; piece; piece = piece->next) {
        if (!sink(piece->data, piece->used)) return false;
    }
    return true;
}

// Copies the child's encoded bytes into the payload and keeps no link to it. children_ does not
// change; ParseSubRecords fills it from the payload.
void TaggedRecord::AddRecord(const TaggedRecord& child, const RecordFieldSizes* sizes) {
    child.Encode(SizesOr(sizes), [this](const unsigned char* bytes, std::uint32_t n) {
        AddBytes(bytes, n);
        return true;
    });
}

// A null text still adds the field, with length 0.
void TaggedRecord::AddStringField(const RecordFieldSizes* sizes, std::uint32_t tag, const char* text) {
    TaggedRecord child(tag);
    child.AddString(text);
    AddRecord(child, sizes);
}

void TaggedRecord::AddIntegerField(const RecordFieldSizes* sizes, std::uint32_t tag, std::uint32_t value,
                                   bool shortest) {
    TaggedRecord child(tag);
    child.SetInteger(value, shortest);
    AddRecord(child, sizes);
}

void TaggedRecord::AddFlagField(const RecordFieldSizes* sizes, std::uint32_t tag) {
    AddRecord(TaggedRecord(tag | kFlagRecordBit), sizes);
}

// Stops at the first failed write, which can leave part of the record in the file.
bool TaggedRecord::WriteTo(DiskFile* file, const RecordFieldSizes* sizes) const {
    if (!file) return false;
    const RecordFieldSizes& chosen = SizesOr(sizes);
    if (!ValidSizes(chosen)) return false;
    return Encode(chosen, [file](const unsigned char* bytes, std::uint32_t n) {
        return file->Write(bytes, static_cast<int>(n));
    });
}

template <typename Read>
TaggedRecord* TaggedRecord::Parse(Read read, const RecordFieldSizes& sizes) {
    // With sizes 1 and 2, the bytes 05 00 02 41 42 give tag 5 and the payload "AB", while 85 alone
    // gives a flag record with tag 5. Null means end of input, a record cut short, bad sizes or no
    // memory for the record object; no memory for the payload throws.
    if (!ValidSizes(sizes)) return nullptr;
    unsigned char field[4];
    if (!read(field, sizes.tag_size)) return nullptr;
    bool flag = (field[0] & 0x80) != 0;
    field[0] &= 0x7F;
    std::uint32_t tag = GetBigEndian(field, sizes.tag_size) | (flag ? kFlagRecordBit : 0);
    auto* made = new (std::nothrow) TaggedRecord(tag, 0);
    if (!made) return nullptr;
    // Frees the half-read record on an early return or a throw from AddBytes.
    std::unique_ptr<TaggedRecord> record(made);
    record->SetDefaultSizes(sizes);
    if (flag) return record.release();
    if (!read(field, sizes.length_size)) return nullptr;
    std::uint32_t length = GetBigEndian(field, sizes.length_size);
    unsigned char chunk[kReadChunk];
    while (length) {
        std::uint32_t take = length < kReadChunk ? length : kReadChunk;
        if (!read(chunk, take)) {
            std::memset(chunk, 0, sizeof chunk);
            return nullptr;
        }
        record->AddBytes(chunk, take);
        length -= take;
    }
    std::memset(chunk, 0, sizeof chunk);
    return record.release();
}

TaggedRecord* TaggedRecord::Create(AbstractFile* file, const RecordFieldSizes* sizes) {
    if (!file) return nullptr;
    return Parse(
        [file](unsigned char* buffer, std::uint32_t n) {
            // Read may report success at the end of the file with fewer bytes, so the count
            // decides.
            return file->Read(buffer, static_cast<int>(n)) && file->BytesRead() == static_cast<int>(n);
        },
        sizes ? *sizes : kDefaultRecordFieldSizes);
}

void TaggedRecord::ResetCursor() {
    cursor_piece_ = first_piece_;
    cursor_offset_ = 0;
    cursor_consumed_ = 0;
}

// On entry *count is the number of bytes wanted, 0 meaning all that are left; on return it is the
// number copied. A short read still copies and moves the cursor: with 2 bytes left and 4 wanted,
// it copies 2 and returns false.
bool TaggedRecord::ReadBytes(void* buffer, std::uint32_t* count) {
    std::uint32_t left = length_ - cursor_consumed_;
    std::uint32_t wanted = *count ? *count : left;
    std::uint32_t take = wanted < left ? wanted : left;
    auto* out = static_cast<unsigned char*>(buffer);
    if (buffer_) {
        std::memcpy(out, buffer_ + cursor_offset_, take);
        cursor_offset_ += take;
    } else {
        // Lets the first read work without a ResetCursor before it.
        if (!cursor_piece_ && cursor_consumed_ == 0) cursor_piece_ = first_piece_;
        std::uint32_t copied = 0;
        while (copied < take && cursor_piece_) {
            // The step to the next piece waits until more bytes are needed. The cursor thus rests
            // at the end of the last piece and can go on into bytes appended later.
            if (cursor_offset_ == cursor_piece_->used) {
                cursor_piece_ = cursor_piece_->next;
                cursor_offset_ = 0;
                continue;
            }
            std::uint32_t room = cursor_piece_->used - cursor_offset_;
            std::uint32_t part = take - copied < room ? take - copied : room;
            std::memcpy(out + copied, cursor_piece_->data + cursor_offset_, part);
            cursor_offset_ += part;
            copied += part;
        }
        take = copied;
    }
    cursor_consumed_ += take;
    *count = take;
    return take == wanted;
}

// Wants the whole payload, so the cursor must be at the start; after a partial read the result is
// null. The caller owns the copy and an empty payload gives an empty string.
char* TaggedRecord::GetString() {
    char* copy = TryAllocateArray<char>(static_cast<std::size_t>(length_) + 1);
    if (!copy) return nullptr;
    std::uint32_t count = length_;
    if (length_ && !ReadBytes(copy, &count)) {
        std::memset(copy, 0, count);
        Deallocate(copy);
        return nullptr;
    }
    copy[length_] = 0;
    return copy;
}

// Needs the cursor at the start, as GetString does.
bool TaggedRecord::GetStringInto(ByteString& out) {
    char* block = out.Reserve(static_cast<int>(length_) + 1);
    if (!block) return false;
    std::uint32_t count = length_;
    if (length_ && !ReadBytes(block, &count)) {
        block[0] = 0;
        return false;
    }
    block[length_] = 0;
    return true;
}

// Takes up to four bytes and moves past them, so repeated calls walk through a row of integers.
// Fewer bytes make a smaller number: 01 02 gives 258. At the end the answer is 0.
std::uint32_t TaggedRecord::GetIntegerAtCursor() {
    unsigned char bytes[4];
    std::uint32_t count = 4;
    if (cursor_consumed_ >= length_) return 0;
    ReadBytes(bytes, &count);
    return GetBigEndian(bytes, static_cast<int>(count));
}

// With last_bytes, a payload longer than four bytes is read from its end, wherever the cursor was.
// A shorter one is read from the cursor, so callers reset it first.
std::uint32_t TaggedRecord::GetInteger(bool last_bytes) {
    if (last_bytes && length_ > 4) {
        ResetCursor();
        unsigned char skipped[64];
        // For 70 bytes this skips 64 and then 2. The loop ends before count could be 0, which
        // ReadBytes would take as a request for everything left.
        for (std::uint32_t left = length_ - 4; left;) {
            std::uint32_t count = left < sizeof skipped ? left : sizeof skipped;
            ReadBytes(skipped, &count);
            left -= count;
        }
    }
    return GetIntegerAtCursor();
}

// Reads the record at the cursor and leaves the cursor behind it. The caller owns the result; null
// means the end or a record that could not be read.
TaggedRecord* TaggedRecord::ParseSubRecord(const RecordFieldSizes* sizes) {
    if (cursor_consumed_ >= length_) return nullptr;
    TaggedRecord* child = Parse(
        [this](unsigned char* buffer, std::uint32_t n) {
            std::uint32_t count = n;
            return ReadBytes(buffer, &count) && count == n;
        },
        SizesOr(sizes));
    if (child) child->SetDefaultSizes(SizesOr(sizes));
    return child;
}

// Deletes the earlier children, so pointers from FindField no longer hold. Parsing ends quietly at
// the first unreadable record, keeping those before it, and leaves the cursor past the bytes read.
void TaggedRecord::ParseSubRecords(const RecordFieldSizes* sizes) {
    children_.DeleteAll();
    ResetCursor();
    while (TaggedRecord* child = ParseSubRecord(sizes)) child->AppendTo(&children_);
}

// Gives the first match, still owned by this record. Tags are compared with the flag bit included,
// so a flag field is found by its tag combined with kFlagRecordBit.
TaggedRecord* TaggedRecord::FindField(std::uint32_t tag) const {
    for (ListLink* child = children_.First(); child; child = child->Next()) {
        auto* record = static_cast<TaggedRecord*>(child);
        if (record->tag_ == tag) return record;
    }
    return nullptr;
}

// Walks through fields that repeat a tag: pass the last one found, with tag 0 to look for the same
// tag again. A record that is not in this list gives null.
TaggedRecord* TaggedRecord::FindNextField(const TaggedRecord* child, std::uint32_t tag) const {
    if (!child || child->Head() != &children_) return nullptr;
    if (!tag) tag = child->tag_;
    for (ListLink* next = child->Next(); next; next = next->Next()) {
        auto* record = static_cast<TaggedRecord*>(next);
        if (record->tag_ == tag) return record;
    }
    return nullptr;
}

// The cursor is reset first, so asking twice gives the same text; the caller owns each copy.
char* TaggedRecord::GetStringField(std::uint32_t tag) {
    TaggedRecord* field = FindField(tag);
    if (!field) return nullptr;
    field->ResetCursor();
    return field->GetString();
}

bool TaggedRecord::GetStringFieldInto(std::uint32_t tag, ByteString& out) {
    TaggedRecord* field = FindField(tag);
    if (!field) return false;
    field->ResetCursor();
    return field->GetStringInto(out);
}

// A missing field gives 0, just as a stored 0 does; FindField tells them apart.
std::uint32_t TaggedRecord::GetIntegerField(std::uint32_t tag) {
    TaggedRecord* field = FindField(tag);
    if (!field) return 0;
    field->ResetCursor();
    return field->GetInteger(true);
}

// Reads the first four bytes where GetIntegerField reads the last four: for 00 00 00 01 00 00 00
// 02 this gives 1 and the other 2.
std::uint32_t TaggedRecord::GetIntegerFieldAtCursor(std::uint32_t tag) {
    TaggedRecord* field = FindField(tag);
    if (!field) return 0;
    field->ResetCursor();
    return field->GetIntegerAtCursor();
}

}  // namespace velka
