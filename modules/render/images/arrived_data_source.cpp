/*
 * Stores bytes as they arrive and hands them out again in the same blocks. Arrive records in
 * block_ends_ where each block ends, GetData gives the chunk from offset_ to chunk_end_, and
 * JoinMoreData lengthens that chunk by a block. A chunk points into bytes_, so a later Arrive can
 * invalidate it.
 */
#include "render/images/arrived_data_source.h"

#include <algorithm>
#include <new>

#include "core/status.h"

namespace velka {

bool ArrivedDataSource::Arrive(const std::uint8_t* data, std::size_t length) {
    if (!length) return true;
    try {
        bytes_.insert(bytes_.end(), data, data + length);
        block_ends_.push_back(bytes_.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ArrivedDataSource::ArriveInBlocks(const std::uint8_t* data, std::size_t length, std::size_t block) {
    // 10 bytes in blocks of 4 arrive as 4, 4 and 2; the block size must not be 0, or the loop
    // would not advance.
    for (std::size_t at = 0; at < length; at += block)
        if (!Arrive(data + at, std::min(block, length - at))) return false;
    return true;
}

int ArrivedDataSource::GetData(const std::uint8_t*& chunk, int& length, int& more_follows) {
    if (!reading_) {
        reading_ = true;
        offset_ = 0;
        chunk_end_ = 0;
    }
    if (offset_ >= bytes_.size()) return kStatusFailed;
    if (chunk_end_ <= offset_) chunk_end_ = BlockEndAfter(offset_);
    chunk = bytes_.data() + offset_;
    length = static_cast<int>(chunk_end_ - offset_);
    more_follows = chunk_end_ < bytes_.size() ? 1 : 0;
    return kStatusOk;
}

// The data itself says nothing beyond what the decoders' sniffers find.
int ArrivedDataSource::SniffType(const std::uint8_t* data, int length) {
    (void)data;
    (void)length;
    return -1;
}

int ArrivedDataSource::JoinMoreData() {
    if (!reading_) return kStatusFailed;
    chunk_end_ = BlockEndAfter(chunk_end_);
    return kStatusOk;
}

std::size_t ArrivedDataSource::BlockEndAfter(std::size_t at) const {
    // Looks for an end strictly beyond the position: with ends 4, 8 and 10, position 4 gives 8.
    auto end = std::upper_bound(block_ends_.begin(), block_ends_.end(), at);
    return end == block_ends_.end() ? bytes_.size() : *end;
}

}  // namespace velka
