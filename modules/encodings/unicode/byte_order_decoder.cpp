/*
 * Puts off the choice of byte order until the subclass's Choose can make it, then passes the bytes
 * to the decoder it returned. Convert handles bytes kept from earlier calls and Decode does the
 * choosing and converting. While bytes are kept, each call works on a small joined buffer, and its
 * read count is translated back to the caller's source.
 */
#include "encodings/unicode/byte_order_decoder.h"

#include <algorithm>

#include "encodings/converters/decoder_output.h"

namespace velka {

ByteOrderDecoder::~ByteOrderDecoder() {
    delete inner_;
}

int ByteOrderDecoder::Decode(const std::uint8_t* source, int source_size, void* destination, int destination_size,
                             int& read, bool end) {
    read = 0;
    int skipped = 0;
    if (!inner_) {
        bool need_more = false;
        inner_ = Choose(source, source_size, destination_size, skipped, need_more);
        if (!inner_ && !need_more) return -1;
        if (!inner_) {
            DecoderOutput out(destination, destination_size);
            // Without room nothing is read, so the unfinished bytes survive for another closing
            // call with a larger destination.
            if (!end || source_size == 0 || !out.HasRoom()) return 0;
            PutInvalid(out);
            read = source_size;
            return out.BytesWritten();
        }
    }
    int written = inner_->Convert(source + skipped, source_size - skipped, destination, destination_size, read);
    // The inner decoder never saw the byte-order mark, so its length is added here.
    read += skipped;
    invalid_count_ = inner_->InvalidCount();
    return written;
}

int ByteOrderDecoder::Convert(const void* source, int source_size, void* destination, int destination_size,
                              int& read) {
    const auto* in = static_cast<const std::uint8_t*>(source);
    const int size = std::max(0, source_size);
    if (kept_count_ == 0) {
        int written = Decode(in, size, destination, destination_size, read, !source);
        // Bytes are kept only while no order is chosen and they fit the subclass's limit;
        // otherwise they stay unread with the caller.
        if (written == 0 && read == 0 && !inner_ && size > 0 && size <= std::min(KeptBytesLimit(), kMostKeptBytes)) {
            std::copy(in, in + size, kept_);
            kept_count_ = size;
            read = size;
        }
        return written;
    }
    // The kept bytes go first, joined with the start of this call's; the
    // rest of the source waits for the next call.
    std::uint8_t joined[kJoinedBytes];
    const int taken = std::min(size, kJoinedBytes - kept_count_);
    std::copy(kept_, kept_ + kept_count_, joined);
    std::copy(in, in + taken, joined + kept_count_);
    const int joined_size = kept_count_ + taken;
    int joined_read = 0;
    int written = Decode(joined, joined_size, destination, destination_size, joined_read, !source);
    read = 0;
    // On failure the kept bytes stay as they were and none of this call's source counts as read.
    if (written < 0) return written;
    // With UTF-16, one kept byte and one new byte make 2, above the limit of 1; if there is no
    // room to decode them, the new byte is left unread.
    if (written == 0 && joined_read == 0 && !inner_ && joined_size <= std::min(KeptBytesLimit(), kMostKeptBytes)) {
        std::copy(joined, joined + joined_size, kept_);
        kept_count_ = joined_size;
        read = taken;
        return 0;
    }
    // Kept bytes are used up first, and only the remainder counts as read from this source. With
    // FE kept and FF 00 41 arriving, four joined bytes are read: one was kept, so read is 3.
    const int from_kept = std::min(joined_read, kept_count_);
    std::copy(kept_ + from_kept, kept_ + kept_count_, kept_);
    kept_count_ -= from_kept;
    read = joined_read - from_kept;
    return written;
}

}  // namespace velka
