/*
 * Holds a window of stored content between a cache store and one consumer. Read lets the store top
 * up the buffer, hands out bytes from its front and moves the rest down, while consumed_ and
 * count_ together give the position for the next fetch.
 */
#include "url/content_reader.h"

#include <cstring>

#include "core/allocation.h"
#include "url/cache_store.h"

namespace velka {

int ContentReader::Create(MessageDispatcher* consumer, std::uint32_t capacity, ContentReader*& out) {
    return CreateInitialised(out, [consumer, capacity](ContentReader& reader) {
        reader.consumer_ = consumer;
        // A capacity of zero becomes 1, so buffer_ is not null once creation succeeds.
        return reader.GrowBuffer(capacity ? capacity : 1) ? kStatusOk : kStatusOutOfMemory;
    });
}

ContentReader::~ContentReader() {
    if (store_) store_->DetachReader(this);
    // Content is overwritten before the memory is released, here and when the buffer grows.
    if (buffer_) std::memset(buffer_, 0, capacity_);
    Deallocate(buffer_);
}

bool ContentReader::GrowBuffer(std::uint32_t size) {
    if (size <= capacity_) return true;
    auto* block = static_cast<char*>(AllocateOrNull(size));
    // The old buffer is untouched so far, so a failed growth loses no content.
    if (!block) return false;
    if (count_) std::memcpy(block, buffer_, count_);
    if (buffer_) std::memset(buffer_, 0, capacity_);
    Deallocate(buffer_);
    buffer_ = block;
    capacity_ = size;
    return true;
}

std::uint32_t ContentReader::Append(const void* data, std::uint32_t n) {
    std::uint32_t taken = n < Room() ? n : Room();
    std::memcpy(buffer_ + count_, data, taken);
    count_ += taken;
    return taken;
}

std::uint32_t ContentReader::Read(void* out, std::uint32_t size) {
    notified_ = false;
    data_waiting_ = false;
    // With a full buffer there is nothing to fetch into, and more_ keeps its last value.
    if (store_ && Room()) store_->RetrieveData(this, more_);
    std::uint32_t taken = size < count_ ? size : count_;
    std::memcpy(out, buffer_, taken);
    std::memmove(buffer_, buffer_ + taken, count_ - taken);
    count_ -= taken;
    consumed_ += taken;
    return taken;
}

}  // namespace velka
