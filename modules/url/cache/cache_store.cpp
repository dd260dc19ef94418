/*
 * Collects the content of a URL as it arrives and serves it to readers that each keep their own
 * position. StoreData appends until Finish, which trims the memory and adds the size to the
 * manager's usage figure; Reopen lets data be appended again. RetrieveData copies from the
 * reader's position into its buffer, then FinishRetrieve decides whether more is expected and
 * whether the consumer gets a message. While memory_counted_ is set, size_ is part of the usage
 * figure and must not change.
 */
#include "url/cache/cache_store.h"

#include <cstring>

#include "core/allocation.h"
#include "core/files/disk_file.h"
#include "core/files/file_error.h"
#include "core/memory/memory_manager.h"
#include "core/memory/memory_pool.h"
#include "core/messages/message_dispatcher.h"
#include "core/status.h"
#include "url/loading/content_decoding.h"
#include "url/loading/content_reader.h"
#include "url/loading/file_error_code.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

void ClearAndFree(char* block, std::uint32_t size) {
    if (!block) return;
    std::memset(block, 0, size);
    Deallocate(block);
}

}  // namespace

// The derived part is already gone here, so ReleaseStreamOf runs this class's empty version. A
// derived store that needs its own has to detach the readers in its own destructor.
CacheStore::~CacheStore() {
    while (ListLink* link = readers_.First()) DetachReader(static_cast<ContentReader*>(link));
    if (memory_counted_ && GlobalUrlManager) GlobalUrlManager->AddMemoryUsage(-static_cast<std::int64_t>(size_));
    DropMemory();
}

void CacheStore::DetachReader(ContentReader* reader) {
    if (reader->store_ != this) return;
    ReleaseStreamOf(reader);
    reader->Unlink();
    reader->store_ = nullptr;
}

void CacheStore::LinkReader(ContentReader* reader) {
    reader->store_ = this;
    reader->AppendTo(&readers_);
}

bool CacheStore::StoreInMemory(const void* data, std::uint32_t length) {
    auto* bytes = static_cast<const char*>(data);
    // Once chunks exist, the small buffer is not used again until the content is dropped. With
    // 5000 bytes held, 1144 more still fit in 6144; one byte beyond that moves everything to
    // chunks.
    if (!chunks_ && size_ + length <= kSmallBufferSize) {
        if (!small_) {
            small_ = static_cast<char*>(AllocateOrNull(kSmallBufferSize));
            if (!small_) return false;
        }
        std::memcpy(small_ + size_, bytes, length);
        size_ += length;
        return true;
    }
    if (!chunks_) {
        chunks_ = new (std::nothrow) MemoryPool;
        if (!chunks_) return false;
        // The bytes already held become the first block of the chain, which keeps the content in
        // order. size_ stays as it is, since they were counted before.
        if (size_) {
            void* block = chunks_->AllocateSmall(size_);
            if (!block) return false;
            std::memcpy(block, small_, size_);
        }
        ClearAndFree(small_, kSmallBufferSize);
        small_ = nullptr;
    }
    while (length) {
        std::uint32_t used = 0;
        int count = chunks_->CountChunks();
        std::uint32_t capacity = count ? chunks_->GetChunkUsed(count, used) : 0;
        // A write is cut to fill the last chunk first: with 192 bytes left there, 500 bytes go in
        // as 192 and then 308. With a full chunk or none, at most kSmallBufferSize bytes are
        // requested at a time.
        std::uint32_t room = capacity > used ? capacity - used : kSmallBufferSize;
        std::uint32_t step = length < room ? length : room;
        void* block = chunks_->AllocateSmall(step);
        if (!block) return false;
        std::memcpy(block, bytes, step);
        bytes += step;
        length -= step;
        size_ += step;
    }
    return true;
}

void CacheStore::StoreData(const void* data, std::uint32_t length) {
    if (finished_ || !length) return;
    if (!StoreInMemory(data, length)) Fail(kErrorNoStoreMemory);
}

// Finishing makes StoreData ignore whatever still arrives, so nothing is appended after a gap.
void CacheStore::Fail(int code) {
    failure_code_ = code;
    if (!IsFinished()) Finish();
}

std::uint32_t CacheStore::CopyFromMemory(ContentReader* reader) {
    std::uint64_t position = reader->ContentPosition();
    if (small_) {
        if (position < size_)
            reader->AppendData(small_ + position, static_cast<std::uint32_t>(size_ - position));
        return reader->BufferedCount();
    }
    if (!chunks_) return reader->BufferedCount();
    // start is the content offset of chunk n, and chunks count from 1. With 6000 and 3000 bytes
    // used and position 7000, the first chunk is passed over and copying begins at offset 1000 of
    // the second.
    std::uint64_t start = 0;
    for (int n = 1, count = chunks_->CountChunks(); n <= count && reader->Room(); ++n) {
        std::uint32_t used = 0;
        chunks_->GetChunkUsed(n, used);
        if (position < start + used) {
            auto offset = static_cast<std::uint32_t>(position - start);
            std::uint32_t taken = reader->AppendData(
                static_cast<const char*>(chunks_->GetChunkData(n)) + offset, used - offset);
            position += taken;
        }
        start += used;
    }
    return reader->BufferedCount();
}

void CacheStore::FinishRetrieve(ContentReader* reader, bool content_left, bool& more) {
    // A reader that has caught up with a store still loading is told to expect more only if it has
    // a consumer.
    more = content_left;
    if (!content_left && !IsFinished() && record_ && record_->GetLoadStatus() == kUrlLoading &&
        reader->Consumer()) {
        more = true;
    }
    if (content_left && !reader->IsNotified() && reader->Consumer()) {
        const UrlLoadState* state = record_ ? record_->LoadState() : nullptr;
        reader->Consumer()->PostMessage(MSG_URL_DATA_LOADED, reinterpret_cast<std::uintptr_t>(record_),
                                        state ? state->InlineFlag() : 0);
        reader->SetNotified(true);
    }
}

std::uint32_t CacheStore::RetrieveData(ContentReader* reader, bool& more) {
    if (!reader->HasRoom()) {
        // Nothing can be copied until the caller takes bytes out of the buffer; no message is
        // posted on this path.
        more = true;
        return reader->BufferedCount();
    }
    std::uint32_t count = CopyFromMemory(reader);
    FinishRetrieve(reader, reader->ContentPosition() < size_, more);
    return count;
}

void CacheStore::Finish() {
    finished_ = true;
    if (chunks_) chunks_->ShrinkLast();
    // The small buffer shrinks to the content once; a store finished again
    // keeps its exact buffer.
    if (small_ && small_size_ == kSmallBufferSize && size_ < kSmallBufferSize) {
        // One byte is kept for empty content, so small_ stays non-null and HasData still answers
        // true. If the smaller block cannot be had, the large one stays with its recorded size.
        auto* exact = static_cast<char*>(AllocateOrNull(size_ ? size_ : 1));
        if (exact) {
            std::memcpy(exact, small_, size_);
            ClearAndFree(small_, kSmallBufferSize);
            small_ = exact;
            small_size_ = size_ ? size_ : 1;
        }
    }
    final_size_ = size_;
    if (!memory_counted_ && GlobalUrlManager) GlobalUrlManager->AddMemoryUsage(size_);
    memory_counted_ = true;
}

void CacheStore::Reopen() {
    finished_ = false;
    // StoreInMemory measures its room against kSmallBufferSize, so an exact buffer has to be full
    // size again before an append.
    if (small_ && small_size_ < kSmallBufferSize) {
        auto* block = static_cast<char*>(AllocateOrNull(kSmallBufferSize));
        if (block) {
            std::memcpy(block, small_, size_);
            ClearAndFree(small_, small_size_);
            small_ = block;
            small_size_ = kSmallBufferSize;
        }
    }
    if (memory_counted_ && GlobalUrlManager) GlobalUrlManager->AddMemoryUsage(-static_cast<std::int64_t>(size_));
    memory_counted_ = false;
}

std::uint32_t CacheStore::GetSizeForType(int type) const {
    // Content in the small buffer answers 0 here, although Finish counts it in the memory usage.
    return type == 0 && chunks_ ? size_ : 0;
}

void CacheStore::DropMemory() {
    ClearAndFree(small_, small_size_);
    small_ = nullptr;
    small_size_ = kSmallBufferSize;
    if (chunks_) {
        for (int n = 1, count = chunks_->CountChunks(); n <= count; ++n) {
            std::uint32_t used = 0;
            std::uint32_t capacity = chunks_->GetChunkUsed(n, used);
            std::memset(chunks_->GetChunkData(n), 0, capacity);
        }
        delete chunks_;
        chunks_ = nullptr;
    }
    if (memory_counted_ && GlobalUrlManager) GlobalUrlManager->AddMemoryUsage(-static_cast<std::int64_t>(size_));
    memory_counted_ = false;
    // Reset last, because the usage correction above needs the counted size. final_size_ stays for
    // GetContentSize.
    size_ = 0;
}

void CacheStore::ReleaseContent() {
    if (readers_.IsEmpty()) DropMemory();
}

void CacheStore::Clear() {
    std::uint32_t old_size = size_;
    DropMemory();
    final_size_ = old_size;
    finished_ = false;
}

ContentReader* CacheStore::CreateContentReader(MessageDispatcher* consumer, bool raw, bool decode_codings,
                                               WindowPort* window) {
    auto* reader = NewOrNull<ContentReader>(record_, consumer);
    int status = reader ? reader->AttachCharsetDecoder(raw, window) : kStatusOutOfMemory;
    if (status >= 0 && decode_codings && !content_codings_.IsEmpty()) {
        status = GlobalContentDecoding ? GlobalContentDecoding->AddContentDecoders(reader, content_codings_.Text())
                                    : kStatusFailed;
    }
    if (status < 0) {
        MemoryManager::ReportStatus(status);
        delete reader;
        return nullptr;
    }
    // Linked only once its decoders are in place, so a reader deleted above was never in readers_.
    LinkReader(reader);
    return reader;
}

std::uint32_t CacheStore::GetContentSize() {
    return size_ ? size_ : final_size_;
}

int CacheStore::SaveToFile(const char16_t* path) {
    return WriteMemoryTo(path);
}

int CacheStore::WriteMemoryTo(const char16_t* path) {
    DiskFile file;
    file.SetPath(path);
    if (file.OpenFile(0, kFileModeWrite, 0, 0, 0) < 0) return FileErrorCode(file);
    bool written = true;
    if (small_) {
        written = file.Write(small_, static_cast<int>(size_));
    } else if (chunks_) {
        for (int n = 1, count = chunks_->CountChunks(); n <= count && written; ++n) {
            std::uint32_t used = 0;
            chunks_->GetChunkUsed(n, used);
            written = file.Write(chunks_->GetChunkData(n), static_cast<int>(used));
        }
    }
    int code = written ? 0 : FileErrorCode(file);
    // The first error wins. A failing Close counts too, as written bytes may reach the disk only
    // then.
    if (!file.Close() && !code) code = FileErrorCode(file);
    if (code) {
        MemoryManager::ReportStatus(kStatusWriteFailed);
        file.Delete();
    }
    return code;
}

}  // namespace velka
