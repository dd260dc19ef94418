#pragma once

#include <cstdint>

#include "core/containers/list_link.h"
#include "url/url_allocated.h"

namespace velka {

class CacheStore;
class MessageDispatcher;

// One consumer's reader of a URL's stored content: its own position, a
// buffer of bytes taken from the store and not yet consumed, and the mark
// that a MSG_URL_DATA_LOADED is waiting for its consumer. Created by the
// store, owned by the consumer; the store it reads is null once the store
// is gone.
class ContentReader : public ListLink, public UrlAllocated {
public:
    static constexpr std::uint32_t kDefaultCapacity = 8192;

    // A reader with a buffer of the capacity; -2 when out of memory.
    [[nodiscard]] static int Create(MessageDispatcher* consumer, std::uint32_t capacity, ContentReader*& out);
    // Leaves the store's list of readers and frees the buffer.
    ~ContentReader() override;

    // Fetches from the store into the buffer, then hands out up to size
    // bytes; answers the count. Fetching unmarks the waiting message.
    std::uint32_t Read(void* out, std::uint32_t size);
    // True when the store had content left beyond the buffer at the last
    // fetch (or more is to come).
    bool HasMore() const { return more_; }

    // For stores: appends up to n bytes to the buffer; answers the count
    // taken.
    std::uint32_t Append(const void* data, std::uint32_t n);
    // Grows the buffer to hold at least size bytes; false when out of
    // memory.
    [[nodiscard]] bool GrowBuffer(std::uint32_t size);
    std::uint32_t Room() const { return capacity_ - count_; }
    std::uint32_t BufferedCount() const { return count_; }
    const char* Buffer() const { return buffer_; }
    // The position of the next byte to take from the store.
    std::uint64_t ContentPosition() const { return consumed_ + count_; }

    MessageDispatcher* Consumer() const { return consumer_; }
    void SetConsumer(MessageDispatcher* consumer) { consumer_ = consumer; }
    CacheStore* Store() const { return store_; }
    bool IsNotified() const { return notified_; }
    void SetNotified(bool notified) { notified_ = notified; }
    // Content is left for the consumer and no message about it is waiting.
    bool IsDataWaiting() const { return data_waiting_; }
    void SetDataWaiting(bool waiting) { data_waiting_ = waiting; }
    // Whether the reader holds a use of its file store's stream.
    bool HoldsStream() const { return holds_stream_; }
    void SetHoldsStream(bool holds) { holds_stream_ = holds; }

private:
    friend class CacheStore;
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    ContentReader() = default;

    MessageDispatcher* consumer_ = nullptr;
    CacheStore* store_ = nullptr;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t count_ = 0;
    std::uint64_t consumed_ = 0;
    bool more_ = false;
    bool notified_ = false;
    bool data_waiting_ = false;
    bool holds_stream_ = false;
};

}  // namespace velka
