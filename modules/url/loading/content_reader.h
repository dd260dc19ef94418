#pragma once

#include <cstdint>

#include "core/containers/list_head.h"
#include "core/containers/list_link.h"
#include "url/records/url_allocated.h"

namespace velka {

class CacheStore;
class MessageDispatcher;
class UrlHandle;
class UrlRecord;
class WindowPort;

// One consumer's reader of a URL's stored content: its own position, a
// buffer of delivered bytes not yet consumed, the decoding chain that undoes
// content codings and converts text to UTF-16, and the mark that a
// MSG_URL_DATA_LOADED is waiting for its consumer. Created by the store,
// owned by the consumer; the store it reads is null once it is detached
// (store deleted, charset replaced, decoding failed), after which it only
// delivers what it buffered. Main thread only.
class ContentReader : public ListLink, public UrlAllocated {
public:
    // The first buffer and the least capacity of a grown one.
    static constexpr std::uint32_t kInitialCapacity = 8064;
    static constexpr std::uint32_t kGrowStep = 4096;
    // Retrieval re-posts data messages this long after decoding.
    static constexpr int kDataMessageDelayMs = 50;

    ContentReader(UrlRecord* record, MessageDispatcher* consumer);
    // Deletes the decoding chain and the inner reader, gives back the
    // stream use, leaves the store's list and clears the buffer.
    ~ContentReader() override;

    // Attaches a charset decoder for the window (null: the consumer's) to
    // text content, unless raw; -2 when out of memory.
    [[nodiscard]] int AttachCharsetDecoder(bool raw, WindowPort* window);
    // Appends a stream (owned from now on) behind the decoding chain.
    void AppendDecoder(ListLink* stream) { stream->AppendTo(&decoders_); }

    // Fills the buffer from the store, through the decoding chain when there
    // is one; answers the bytes buffered and sets more when more content
    // will come. Throws -2 when no buffer can be had.
    std::uint32_t RetrieveData(bool& more);
    // Removes n bytes from the front of the buffer (all when n is larger).
    void ConsumeData(std::uint32_t n);
    // Copies up to n bytes into the buffer (allocated at the first call);
    // answers the count taken, 0 when full.
    virtual std::uint32_t AppendData(const void* bytes, std::uint32_t length);
    // Where Room() bytes may be written straight after the buffered ones
    // (the buffer is allocated at the first call); null when out of memory.
    // A store that reads into it counts what it wrote with CommitAppended.
    char* AppendSpace();
    void CommitAppended(std::uint32_t n) { buffered_ += n; }
    // Makes the capacity at least needed (rounded up to the grow step, not
    // below the initial capacity); with 0 grows by one step unless more
    // than 12 bytes are free. Answers the capacity, 0 when out of memory
    // (the old buffer stays).
    std::uint32_t GrowBuffer(std::uint32_t needed);
    bool HasRoom() const { return !buffer_ || buffered_ < capacity_; }

    // Whether a data message is waiting for this reader or its inner one.
    bool IsNotified() const;
    void SetNotified(bool notified) { notified_ = notified; }
    // 0 while more content will come, else 1.
    bool IsComplete() const;
    // The URL read, without fragment.
    UrlHandle GetUrl() const;
    // The charset the decoder converts from; null without one.
    const char* SourceCharset() const;
    void StopCharsetDetection();

    const char* Buffer() const { return buffer_ + start_; }
    std::uint32_t BufferedCount() const { return buffered_; }
    std::uint32_t Capacity() const { return capacity_; }
    // Free bytes of the buffer; before the first append, its initial size.
    std::uint32_t Room() const { return buffer_ ? capacity_ - buffered_ : kInitialCapacity; }
    // The position of the next byte to take from the store.
    std::uint64_t ContentPosition() const { return consumed_ + buffered_; }
    // Takes up to size bytes out of the buffer after a retrieval; answers
    // the count.
    std::uint32_t Read(void* out, std::uint32_t size);

    UrlRecord* Record() const { return record_; }
    MessageDispatcher* Consumer() const { return consumer_; }
    void SetConsumer(MessageDispatcher* consumer) { consumer_ = consumer; }
    // The window whose forced encoding applies: the decoder's window, else
    // the consumer's.
    WindowPort* ConsumerWindow() const;
    CacheStore* Store() const { return store_; }
    ContentReader* InnerReader() const { return inner_; }
    bool IsReplaced() const { return replaced_; }
    bool HoldsStream() const { return holds_stream_; }
    void SetHoldsStream(bool holds) { holds_stream_ = holds; }

private:
    friend class CacheStore;

    // Reads through the decoding chain; answers whether the bytes came
    // straight from the inner reader.
    bool DecodeIntoBuffer(bool& more);
    // The charset decided at the end of the input: kept for the record, and
    // a different one than decoded with replaces the reader.
    void SettleCharset(bool& more);
    void Detach();
    // Moves the buffered bytes into a new block of that size; answers the
    // capacity, 0 when out of memory.
    std::uint32_t Resize(std::uint32_t capacity);
    // Moves the buffered bytes to the front of the buffer, so that all the
    // room follows them.
    void Compact();

    UrlRecord* record_;
    CacheStore* store_ = nullptr;
    MessageDispatcher* consumer_;
    ListHead decoders_;
    ContentReader* inner_ = nullptr;
    bool holds_stream_ = false;
    bool replaced_ = false;
    bool notified_ = false;
    std::uint32_t consumed_ = 0;
    char* buffer_ = nullptr;
    std::uint32_t capacity_ = 0;
    // The buffered bytes begin start_ bytes into the buffer: a take of raw
    // bytes moves none, the next fill moves what is left to the front.
    std::uint32_t start_ = 0;
    std::uint32_t buffered_ = 0;
};

}  // namespace velka
