/*
 * Undoes deflate and gzip coding while data is read through a chain of streams. Read and
 * ReadFromLayer differ only in where compressed bytes come from; both hand a pull function to
 * ReadDecoded, which alternates between decoding the held bytes and refilling the input buffer.
 * Decode settles the framing and steps through gzip header, inflated data and trailer. Held bytes
 * start at the front of the buffer, and parsing progress lives in members, so a step can stop
 * where the input stops and resume at the next call.
 */
#include "network/http/data_decoder.h"

#include <cstring>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "netbase/chain/connection_base.h"

namespace velka {

namespace {

constexpr unsigned char kGzipMagic0 = 0x1F;
constexpr unsigned char kGzipMagic1 = 0x8B;
constexpr unsigned char kDeflateMethod = 8;
// Flags of the gzip header.
constexpr std::uint8_t kHeaderCrc = 0x02;
constexpr std::uint8_t kExtra = 0x04;
constexpr std::uint8_t kName = 0x08;
constexpr std::uint8_t kComment = 0x10;
constexpr std::uint8_t kReservedFlags = 0xE0;
// Modification time, extra flags and operating system.
constexpr std::uint32_t kFixedFieldBytes = 6;
constexpr std::uint32_t kTrailerBytes = 8;
constexpr std::uint32_t kMaxNetworkBufferKilobytes = 9999;
// A raw deflate stream: no zlib header, no checksum.
constexpr int kRawWindowBits = -MAX_WBITS;

// The limit keeps the product small: 9999 * 1024 is 10238976, well inside 32 bits. A preference of
// 0 gives 0 here, which Init raises to kMinimumCapacity.
std::uint32_t ConfiguredCapacity() {
    if (!GlobalPreferenceStore) return DataDecoder::kDefaultCapacity;
    std::uint32_t kilobytes = GlobalPreferenceStore->GetNetworkPrefs().network_buffer_size;
    if (kilobytes > kMaxNetworkBufferKilobytes) kilobytes = kMaxNetworkBufferKilobytes;
    return kilobytes * 1024;
}

}  // namespace

DataDecoder::~DataDecoder() {
    // inflateEnd may run only on a state that inflateInit2 has set up, which inflate_ready_
    // records.
    if (inflate_ready_) inflateEnd(&inflate_);
    Deallocate(input_);
}

int DataDecoder::Create(ContentCoding coding, DataDecoder*& out) {
    return Create(coding, ConfiguredCapacity(), out);
}

int DataDecoder::Create(ContentCoding coding, std::uint32_t capacity, DataDecoder*& out) {
    return CreateInitialised(out, [&](DataDecoder& decoder) { return decoder.Init(coding, capacity); });
}

int DataDecoder::Init(ContentCoding coding, std::uint32_t capacity) {
    coding_ = coding;
    capacity_ = capacity < kMinimumCapacity ? kMinimumCapacity : capacity;
    // Another coding still yields a decoder and kStatusOk, but one that has failed and has no
    // input buffer, so reading it returns 0 and pulls nothing.
    if (coding_ != ContentCoding::kDeflate && coding_ != ContentCoding::kGzip) {
        Fail();
        return kStatusOk;
    }
    // gzip framing is read here; zlib inflates the raw data inside it. A
    // deflate body decides its form when its first bytes are seen.
    if (!RestartInflate(coding_ == ContentCoding::kGzip ? kRawWindowBits : MAX_WBITS)) return kStatusOutOfMemory;
    input_ = static_cast<unsigned char*>(AllocateOrNull(capacity_));
    if (!input_) {
        Fail();
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

bool DataDecoder::RestartInflate(int window_bits) {
    if (inflate_ready_) inflateEnd(&inflate_);
    inflate_ready_ = false;
    // inflateInit2 reads the allocator and input fields, so they must be zero: zlib then uses its
    // own allocator and sees no input.
    inflate_ = z_stream{};
    const int result = inflateInit2(&inflate_, window_bits);
    if (result != Z_OK) {
        if (result == Z_MEM_ERROR) MemoryManager::ReportStatus(kStatusOutOfMemory);
        Fail();
        return false;
    }
    inflate_ready_ = true;
    return true;
}

void DataDecoder::Fail() {
    // Failure also ends the stream, so the Finished() checks stop the decoding loops for both
    // outcomes.
    SetFailed();
    SetEnded();
}

void DataDecoder::Drop(std::uint32_t count) {
    if (count >= fill_) {
        fill_ = 0;
        return;
    }
    // The two ranges may overlap, hence memmove. With fill_ 10 and count 4, bytes 4 to 9 move to
    // the front and fill_ becomes 6.
    std::memmove(input_, input_ + count, fill_ - count);
    fill_ -= count;
}

// Makes the parser expect a new member's magic. The input buffer and the inflate state are left
// alone, so callers must also restart or reset inflate.
void DataDecoder::ResetGzip() {
    gzip_step_ = GzipStep::kMagic;
    gzip_flags_ = 0;
    raw_ = false;
    reading_trailer_ = false;
    counter_ = 0;
    output_crc_ = 0;
    trailer_crc_ = 0;
}

std::uint32_t DataDecoder::Read(void* destination, std::uint32_t length, ContentReader* reader, bool& read_raw,
                                bool& more) {
    more = false;
    const std::uint32_t count =
        ReadDecoded(static_cast<char*>(destination), length, [&](void* buffer, std::uint32_t room, bool& ended) {
            bool source_more = false;
            const std::uint32_t got = ReadSource(buffer, room, reader, read_raw, source_more);
            // A following stream knows its own end; without one, the reader's lack of more source
            // data is the end.
            ended = NextStream() ? NextStream()->IsEnded() : !source_more;
            return got;
        });
    // More is reported until this decoder has ended, even when the count is 0 or the source is
    // used up, because inflate may still hold output.
    more = !Finished();
    return count;
}

std::uint32_t DataDecoder::ReadFromLayer(void* destination, std::uint32_t length, ConnectionBase* source,
                                         bool& source_read) {
    source_read = false;
    return ReadDecoded(static_cast<char*>(destination), length, [&](void* buffer, std::uint32_t room, bool& ended) {
        // The cast is unchecked: a chain read this way must consist of DataDecoder objects.
        if (auto* next = static_cast<DataDecoder*>(NextStream())) {
            const std::uint32_t got = next->ReadFromLayer(buffer, room, source, source_read);
            ended = next->Finished();
            return got;
        }
        if (!source) {
            ended = true;
            return 0u;
        }
        source_read = true;
        // Zero bytes from a connection may just mean that nothing has arrived yet, so they do not
        // end the input. ReadDecoded then returns what it has and the next call tries again.
        ended = false;
        return source->ReadOwnData(static_cast<char*>(buffer), room);
    });
}

template <typename Pull>
std::uint32_t DataDecoder::ReadDecoded(char* destination, std::uint32_t length, Pull pull) {
    if (Finished() || !destination || !length) {
        // The source is drained so that the connection's data is consumed.
        if (input_ && !input_ended_) {
            bool ended = false;
            (void)pull(input_, capacity_, ended);
            // Once the source has ended, later calls pull nothing more.
            input_ended_ = ended;
        }
        return 0;
    }
    std::uint32_t produced = 0;
    for (;;) {
        bool progress = false;
        produced += Decode(destination + produced, length - produced, progress);
        if (produced == length || Finished()) break;
        // Input can be used without output, for example by a gzip header, so the held bytes are
        // tried again before more are pulled.
        if (progress) continue;
        // Nothing more can be made of what is held: more input is needed.
        if (input_ended_ || fill_ == capacity_) break;
        bool ended = false;
        const std::uint32_t got = pull(input_ + fill_, capacity_ - fill_, ended);
        fill_ += got;
        input_ended_ = ended;
        // No bytes and no end means waiting for the source. When the input has ended, the loop
        // runs once more so that Decode sees input_ended_ and can finish the stream.
        if (!got && !ended) break;
    }
    return produced;
}

std::uint32_t DataDecoder::Decode(char* destination, std::uint32_t length, bool& progress) {
    if (Finished()) return 0;
    // This must come before StartDeflate, which clears first_data_ and would take the gzip magic
    // for raw deflate data. The inflate state is replaced because the gzip header is parsed here
    // and zlib gets only the raw data.
    if (coding_ == ContentCoding::kDeflate && first_data_ && fill_ >= 2 && input_[0] == kGzipMagic0 &&
        input_[1] == kGzipMagic1) {
        coding_ = ContentCoding::kGzip;
        ResetGzip();
        if (!RestartInflate(kRawWindowBits)) return 0;
    }
    if (coding_ == ContentCoding::kGzip) {
        // A trailer that was only partly held when the data ended is resumed here. Once it is
        // complete and matches, control falls through to the next member's header in the same
        // call.
        if (reading_trailer_) {
            const std::uint32_t used = CheckGzipTrailer(input_, fill_);
            Drop(used);
            progress = progress || used > 0;
            if (Finished()) return 0;
            if (reading_trailer_) {
                // Input that ends inside the trailer ends the stream without marking it failed.
                if (input_ended_) Finish();
                return 0;
            }
        }
        // Input that ends inside a member's header ends the body here; one
        // that ends inside its data is left to inflate, which may still hold
        // output a short destination had no room for.
        if (!fill_ && input_ended_ && gzip_step_ != GzipStep::kDone) {
            Finish();
            return 0;
        }
        if (gzip_step_ != GzipStep::kDone) {
            const std::uint32_t used = ParseGzipHeader(input_, fill_);
            Drop(used);
            progress = progress || used > 0;
            if (gzip_step_ != GzipStep::kDone || Finished()) return 0;
        }
        if (raw_) {
            // The bytes tested for the magic were not consumed, so they are copied out here with
            // the rest.
            const std::uint32_t copied = fill_ < length ? fill_ : length;
            std::memcpy(destination, input_, copied);
            Drop(copied);
            progress = progress || copied > 0;
            if (input_ended_ && !fill_) Finish();
            return copied;
        }
    } else if (first_data_) {
        // False means either that a second byte is still awaited, with no progress so that more is
        // pulled, or that the decoder has failed.
        if (!StartDeflate()) return 0;
        progress = true;
    }
    const std::uint32_t held = fill_;
    const std::uint32_t produced = InflateHeld(destination, length);
    // Inflate may take input into its window without giving output; a changed fill_ counts as
    // progress so that the loop goes on.
    progress = progress || produced > 0 || fill_ != held;
    return produced;
}

bool DataDecoder::StartDeflate() {
    // Two bytes are needed to tell the forms apart. If the input ends before that, what is held is
    // treated as raw data.
    if (fill_ < 2 && !input_ended_) return false;
    first_data_ = false;
    // A zlib header's check bits make its first two bytes a multiple of 31
    // and its method deflate; anything else is raw deflate data.
    const bool zlib_header =
        fill_ >= 2 && (input_[0] & 0x0F) == kDeflateMethod && ((input_[0] << 8) | input_[1]) % 31 == 0;
    // The state made by Init already expects a zlib header, and the header bytes are still held
    // for it. For example 0x78 0x9C passes: the low half of 0x78 is 8, and 0x789C is 30876, which
    // is 996 times 31.
    if (zlib_header) return true;
    return RestartInflate(kRawWindowBits);
}

// Runs inflate once over the held bytes, writing straight to the destination. Whatever inflate
// leaves unread stays at the front of the buffer for the next call or for the trailer.
std::uint32_t DataDecoder::InflateHeld(char* destination, std::uint32_t length) {
    inflate_.next_in = input_;
    inflate_.avail_in = fill_;
    inflate_.next_out = reinterpret_cast<Bytef*>(destination);
    inflate_.avail_out = length;
    int result = inflate(&inflate_, Z_SYNC_FLUSH);
    const std::uint32_t produced = length - inflate_.avail_out;
    Drop(fill_ - inflate_.avail_in);
    // The checksum must cover this output before the result is looked at, since the same call may
    // reach the member's end and compare the trailer.
    if (coding_ == ContentCoding::kGzip && produced)
        output_crc_ = static_cast<std::uint32_t>(crc32(output_crc_, reinterpret_cast<const Bytef*>(destination), produced));
    // Z_BUF_ERROR is not fatal in zlib: it says that no progress was possible with the input and
    // room given.
    if (result == Z_BUF_ERROR || (result == Z_OK && !produced)) {
        // No progress: the stream ends with its input (a body cut short, or
        // raw deflate data without an end block).
        if (input_ended_ && !fill_) Finish();
        return produced;
    }
    if (result == Z_OK) return produced;
    if (result != Z_STREAM_END) {
        if (result == Z_MEM_ERROR) MemoryManager::ReportStatus(kStatusOutOfMemory);
        // Bytes inflated before the error are still returned to the caller.
        Fail();
        return produced;
    }
    if (coding_ != ContentCoding::kGzip) {
        Finish();
        return produced;
    }
    // The member ended: its trailer comes, then perhaps another member.
    reading_trailer_ = true;
    // Inflate stops right behind the final block, so the held bytes now begin with the trailer. If
    // fewer than eight are held, Decode continues it later.
    counter_ = kTrailerBytes;
    trailer_crc_ = 0;
    const std::uint32_t used = CheckGzipTrailer(input_, fill_);
    Drop(used);
    // When the body ends exactly with this trailer, the end is reported by this call instead of
    // the next one.
    if (!reading_trailer_ && input_ended_ && !fill_ && !Finished()) Finish();
    return produced;
}

// A state machine over the member header: gzip_step_ and counter_ survive between calls, so the
// header may arrive in pieces of any size. Bytes are only counted here; the caller drops them.
std::uint32_t DataDecoder::ParseGzipHeader(const unsigned char* bytes, std::uint32_t count) {
    std::uint32_t used = 0;
    if (gzip_step_ == GzipStep::kMagic) {
        if (count < 2) {
            if (input_ended_) {
                gzip_step_ = GzipStep::kDone;
                raw_ = true;
            }
            return 0;
        }
        // Nothing is consumed, so the raw copy starts with these very bytes. This also applies
        // behind a complete member: following data without the magic comes out unchanged.
        if (bytes[0] != kGzipMagic0 || bytes[1] != kGzipMagic1) {
            gzip_step_ = GzipStep::kDone;
            raw_ = true;
            return 0;
        }
        used = 2;
        gzip_step_ = GzipStep::kMethod;
    }
    // Consumes up to and including the terminating zero. False means the held bytes ran out first;
    // the step then stays the same and the next call goes on inside the string.
    auto skip_to_zero = [&] {
        while (used < count)
            if (bytes[used++] == 0) return true;
        return false;
    };
    // Steps for absent fields consume nothing but still run only while a byte is unread. A plain
    // ten-byte header therefore reaches kDone only when a byte behind it is held.
    while (used < count && gzip_step_ != GzipStep::kDone) {
        switch (gzip_step_) {
            case GzipStep::kMethod:
                if (bytes[used++] != kDeflateMethod) {
                    Fail();
                    return used;
                }
                gzip_step_ = GzipStep::kFlags;
                break;
            case GzipStep::kFlags:
                gzip_flags_ = bytes[used++];
                if (gzip_flags_ & kReservedFlags) {
                    Fail();
                    return used;
                }
                counter_ = kFixedFieldBytes;
                gzip_step_ = GzipStep::kFixedFields;
                break;
            case GzipStep::kFixedFields: {
                // With 4 of the 6 bytes held, 4 are skipped and counter_ keeps 2 for the next
                // call.
                const std::uint32_t skipped = count - used < counter_ ? count - used : counter_;
                used += skipped;
                counter_ -= skipped;
                if (!counter_) gzip_step_ = (gzip_flags_ & kExtra) ? GzipStep::kExtraLengthLow : GzipStep::kName;
                break;
            }
            case GzipStep::kExtraLengthLow:
                counter_ = bytes[used++];
                gzip_step_ = GzipStep::kExtraLengthHigh;
                break;
            case GzipStep::kExtraLengthHigh:
                // The length comes low byte first: 0x05 then 0x01 gives 5 + 256 = 261 bytes to
                // skip.
                counter_ += static_cast<std::uint32_t>(bytes[used++]) << 8;
                gzip_step_ = GzipStep::kExtraField;
                break;
            case GzipStep::kExtraField: {
                const std::uint32_t skipped = count - used < counter_ ? count - used : counter_;
                used += skipped;
                counter_ -= skipped;
                if (!counter_) gzip_step_ = GzipStep::kName;
                break;
            }
            case GzipStep::kName:
                if (!(gzip_flags_ & kName) || skip_to_zero()) gzip_step_ = GzipStep::kComment;
                break;
            case GzipStep::kComment:
                if (!(gzip_flags_ & kComment) || skip_to_zero()) {
                    gzip_step_ = GzipStep::kHeaderCrc;
                    counter_ = (gzip_flags_ & kHeaderCrc) ? 2 : 0;
                }
                break;
            case GzipStep::kHeaderCrc: {
                // The header's own checksum is skipped, not compared. Without one counter_ is 0
                // and the step completes at once.
                const std::uint32_t skipped = count - used < counter_ ? count - used : counter_;
                used += skipped;
                counter_ -= skipped;
                if (!counter_) {
                    gzip_step_ = GzipStep::kDone;
                    output_crc_ = 0;
                    trailer_crc_ = 0;
                }
                break;
            }
            case GzipStep::kMagic:
            case GzipStep::kDone:
                break;
        }
    }
    return used;
}

std::uint32_t DataDecoder::CheckGzipTrailer(const unsigned char* bytes, std::uint32_t count) {
    std::uint32_t used = 0;
    while (used < count && counter_) {
        // The position follows from the bytes left: with counter_ at 6, index is 2 and the byte
        // goes in at bit 16. Indexes 4 to 7 are the size, which is passed over.
        const std::uint32_t index = kTrailerBytes - counter_;
        if (index < 4) trailer_crc_ |= static_cast<std::uint32_t>(bytes[used]) << (8 * index);
        ++used;
        --counter_;
    }
    if (counter_) return used;
    if (trailer_crc_ != output_crc_) {
        Fail();
        return used;
    }
    // This has to follow the comparison because it clears both checksums. inflateReset keeps the
    // raw window setting and its memory, so the next member needs no new inflate state.
    ResetGzip();
    if (inflateReset(&inflate_) != Z_OK) Fail();
    return used;
}

}  // namespace velka
