/*
 * Delivers a URL's stored bytes to one consumer, either straight from the store or through a chain
 * of decoding streams. With decoders attached, RetrieveData lets the first stream write behind the
 * bytes already buffered; each stream pulls from the next, and the last one drains an inner reader
 * that reads the store itself. Without decoders the store fills this reader directly. The consumer
 * looks at the buffer and releases bytes with ConsumeData, which makes room for the next
 * retrieval. When the input ends, the detected charset is compared with the one decoded from, and
 * a mismatch marks this reader replaced.
 */
#include "url/loading/content_reader.h"

#include <cstddef>
#include <cstring>

#include "core/allocation.h"
#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "encodings/names/charset_names.h"
#include "url/cache/cache_store.h"
#include "url/loading/charset_decoder_stream.h"
#include "url/records/content_type.h"
#include "url/records/url_handle.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Content types read as text through a charset decoder.
bool IsTextContentType(int type) {
    switch (type) {
    case 0:
    case 1:
    case 4:
    case 7:
    case 8:
    case 30:
    case 33:
    case 38: return true;
    default: return false;
    }
}

// Wipes the whole capacity, not just the buffered part, because consumed bytes stay in the block
// until they are overwritten.
void ClearAndFree(char* block, std::uint32_t size) {
    if (!block) return;
    std::memset(block, 0, size);
    Deallocate(block);
}

}  // namespace

ContentReader::ContentReader(UrlRecord* record, MessageDispatcher* consumer) : record_(record), consumer_(consumer) {}

ContentReader::~ContentReader() {
    decoders_.DeleteAll();
    delete inner_;
    if (store_) store_->DetachReader(this);
    ClearAndFree(buffer_, capacity_);
}

// Raw reading, a missing record and content that is not text succeed without a decoder. The
// charset queries ask only the first stream of the chain, so this has to run before a
// content-coding decoder is appended.
int ContentReader::AttachCharsetDecoder(bool raw, WindowPort* window) {
    if (raw || !record_ || !IsTextContentType(record_->GetContentType())) return kStatusOk;
    auto* stream = NewOrNull<CharsetDecoderStream>(window);
    if (!stream) return kStatusOutOfMemory;
    if (int status = stream->Init(); status < 0) {
        delete stream;
        return status;
    }
    stream->AppendTo(&decoders_);
    return kStatusOk;
}

WindowPort* ContentReader::ConsumerWindow() const {
    return consumer_ ? consumer_->Owner() : nullptr;
}

// A request for 9000 bytes gives (9000 + 4095) / 4096 * 4096 = 12288. With 0, a full block of 8064
// grows to 12160, while a first call computes 4096 and is raised to 8064.
std::uint32_t ContentReader::GrowBuffer(std::uint32_t needed) {
    std::uint32_t target;
    if (needed == 0) {
        if (buffer_ && capacity_ - buffered_ > 12) return capacity_;
        target = capacity_ + kGrowStep;
    } else {
        if (buffer_ && needed <= capacity_) return capacity_;
        target = (needed + kGrowStep - 1) / kGrowStep * kGrowStep;
    }
    return Resize(target < kInitialCapacity ? kInitialCapacity : target);
}

// The old block is released only after the new one is filled, so a failed allocation loses
// nothing. The capacity must be at least buffered_, which the copy does not check. Success
// invalidates pointers from Buffer() and AppendSpace().
std::uint32_t ContentReader::Resize(std::uint32_t capacity) {
    auto* block = static_cast<char*>(AllocateOrNull(capacity));
    if (!block) return 0;
    if (buffered_) std::memcpy(block, buffer_ + start_, buffered_);
    ClearAndFree(buffer_, capacity_);
    buffer_ = block;
    capacity_ = capacity;
    start_ = 0;
    return capacity_;
}

void ContentReader::Compact() {
    if (start_ == 0) return;
    // Source and destination can overlap, which memcpy does not allow.
    std::memmove(buffer_, buffer_ + start_, buffered_);
    start_ = 0;
}

char* ContentReader::AppendSpace() {
    if (!buffer_ && !Resize(kInitialCapacity)) return nullptr;
    // Room() also counts the free bytes in front of start_; only after compacting do all of them
    // lie behind the data.
    Compact();
    return buffer_ + buffered_;
}

std::uint32_t ContentReader::AppendData(const void* bytes, std::uint32_t length) {
    char* space = AppendSpace();
    if (!space) return 0;
    std::uint32_t taken = length < Room() ? length : Room();
    std::memcpy(space, bytes, taken);
    CommitAppended(taken);
    return taken;
}

void ContentReader::ConsumeData(std::uint32_t n) {
    if (n >= buffered_) n = buffered_;
    buffered_ -= n;
    // consumed_ gains what buffered_ loses, so ContentPosition() does not move and the next fill
    // goes on at the right byte.
    consumed_ += n;
    start_ = buffered_ ? start_ + n : 0;
    // Decoded text is taken as UTF-16 units: what is left of it always
    // begins where any type may. Raw bytes stay where they are.
    if (!decoders_.IsEmpty() && start_ % alignof(std::max_align_t)) Compact();
}

// Makes a single retrieval, so a short count, even 0, does not mean the end of the content;
// IsComplete() answers that.
std::uint32_t ContentReader::Read(void* out, std::uint32_t size) {
    bool more = false;
    RetrieveData(more);
    std::uint32_t taken = size < buffered_ ? size : buffered_;
    if (taken) std::memcpy(out, Buffer(), taken);
    ConsumeData(taken);
    return taken;
}

bool ContentReader::IsNotified() const {
    return notified_ || (inner_ && inner_->IsNotified());
}

bool ContentReader::IsComplete() const {
    // Behind decoders it is the inner reader that draws on the store, so its store decides. A
    // finished store is not enough then: the first stream must have ended too.
    const CacheStore* store = inner_ ? inner_->store_ : store_;
    if (store && !store->IsFinished() && store->Record() && store->Record()->GetLoadStatus() == kUrlLoading) return false;
    const auto* first = static_cast<const DataStream*>(decoders_.First());
    return !first || first->IsEnded();
}

UrlHandle ContentReader::GetUrl() const {
    return UrlHandle(record_, nullptr);
}

const char* ContentReader::SourceCharset() const {
    const auto* first = static_cast<const DataStream*>(decoders_.First());
    return first ? first->GetDecoderCharset() : nullptr;
}

void ContentReader::StopCharsetDetection() {
    if (auto* first = static_cast<DataStream*>(decoders_.First())) first->StopDetection();
}

void ContentReader::Detach() {
    if (store_) store_->DetachReader(this);
}

std::uint32_t ContentReader::RetrieveData(bool& more) {
    // Cleared before anything else, because this call answers the waiting message and a new one
    // may be posted again.
    notified_ = false;
    if (inner_) inner_->notified_ = false;
    more = false;
    if (replaced_) {
        more = true;
        return 0;
    }
    if (!store_) return buffered_;
    if (decoders_.IsEmpty()) return store_->RetrieveData(this, more);

    char* space = AppendSpace();
    if (!space) ThrowStatus(kStatusOutOfMemory);
    if (!inner_) {
        inner_ = store_->CreateContentReader(consumer_, true, false, nullptr);
        if (!inner_) return 0;
    }
    auto* first = static_cast<DataStream*>(decoders_.First());
    bool read_raw = false;
    CommitAppended(first->Read(space, Room(), this, read_raw, more));
    if (first->IsFailed()) {
        // Content whose coding breaks off (a deflate error, a gzip CRC
        // mismatch) ends after what was decoded.
        more = false;
        Detach();
        return buffered_;
    }
    // This can set replaced_ and turn more back to true, so it has to come before the message test
    // below.
    if (!more && record_ && !record_->GetCharset()) SettleCharset(more);
    // A retrieval that drew on the inner reader leaves the next message to
    // the store, which announces new data to the same consumer at once; a
    // message of our own would mark the reader notified and hold those
    // announcements back until it came.
    if (more && consumer_ && !IsNotified() && !replaced_ && !read_raw) {
        consumer_->PostDelayedMessage(MSG_URL_DATA_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                                      record_ && record_->LoadState() ? record_->LoadState()->InlineFlag() : 0,
                                      kDataMessageDelayMs);
        notified_ = true;
    }
    return buffered_;
}

// Text decoded as iso-8859-1 but detected as utf-8 marks the reader replaced, tells the consumer
// and leaves the store. Matching names only get recorded, and without a detected charset nothing
// changes.
void ContentReader::SettleCharset(bool& more) {
    auto* first = static_cast<DataStream*>(decoders_.First());
    const char* detected = first->GetDetectedCharset();
    UrlLoadState* state = record_->LoadState();
    if (detected && state) {
        if (int status = state->SetCharset(detected); status < 0) MemoryManager::ReportStatus(status);
        // Recorded as the decoder choice compares it, so that the next
        // reader keeps the charset instead of deciding it again.
        const char* forced = ForcedEncodingOf(ConsumerWindow());
        if (int status = state->SetCharsetSetting(forced ? forced : "AUTODETECT"); status < 0)
            MemoryManager::ReportStatus(status);
    }
    const char* decoded = first->GetDecoderCharset();
    if (!decoded || !detected || CharsetNameEquals(decoded, detected)) return;
    replaced_ = true;
    if (consumer_) {
        const auto url = reinterpret_cast<std::uintptr_t>(record_);
        if (state && state->InlineFlag()) {
            consumer_->PostMessage(MSG_INLINE_CONTENT_RESET, url, 0);
        } else {
            consumer_->PostMessage(MSG_URL_CONTENT_REPLACED, url, 1);
        }
        consumer_->PostMessage(MSG_URL_HEADER_LOADED, url, record_->LastVisited() == 0 ? 1 : 0);
    }
    // The input has ended but the content is void, so the consumer must not take this for a
    // regular end.
    more = true;
    Detach();
}

}  // namespace velka
