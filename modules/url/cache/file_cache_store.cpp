/*
 * Holds a URL's content in memory, in a file or in both, and shifts it towards the file as it
 * grows. StoreData fills memory up to a limit, then makes a cache file beside it and later drops
 * the memory; RetrieveData reads from the side that IsInMemory names. File reads and writes share
 * stream_, which closes when its last user lets go. A finished cache file's size is charged to the
 * manager's disk usage, and final_size_ keeps the amount to take off later. StoreData ignores data
 * once the content is finished, while MoveContentToFile acts only then.
 */
#include "url/cache/file_cache_store.h"

#include <new>

#include "core/files/file_error.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "url/loading/content_reader.h"
#include "url/loading/file_error_code.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/records/url_record.h"

namespace velka {

// Other bits passed in are masked out: kMemoryCopy and kFinishedCounted record state that the
// methods below set as the content changes.
FileCacheStore::FileCacheStore(UrlRecord* record, int cache_type, std::uint8_t flags)
    : CacheStore(record), flags_(flags & (kReadOnly | kFileOnly | kKeepStreamOpen)), cache_type_(cache_type) {}

FileCacheStore::~FileCacheStore() {
    FileCacheStore::ReleaseContent();
    FileCacheStore::CloseStream();
}

int FileCacheStore::SetFileName(const char16_t* name) {
    try {
        file_name_ = name ? name : u"";
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    if (file_name_.empty()) {
        // IsFinished tests only this flag, so a store without a name is open for data again.
        flags_ &= static_cast<std::uint8_t>(~kFinishedCounted);
        return kStatusOk;
    }
    flags_ |= kFinishedCounted;
    finished_ = true;
    final_size_ = MeasureFile();
    if (CountsDiskUsage() && GlobalUrlManager) GlobalUrlManager->AddDiskUsage(final_size_);
    return kStatusOk;
}

std::u16string FileCacheStore::GetFilePath() const {
    if (file_name_.empty()) return {};
    if (cache_type_ == kCacheTypeLocalFile || !GlobalUrlManager) return file_name_;
    return GlobalUrlManager->MakeCachePath(file_name_.c_str());
}

// Uses a handle of its own, so the shared stream keeps its position and its user count.
std::uint32_t FileCacheStore::MeasureFile() const {
    std::u16string path = GetFilePath();
    if (path.empty()) return 0;
    DiskFile file;
    file.SetPath(path.c_str());
    long length = 0;
    if (file.OpenFile(0, kFileModeRead, 0, 0, 0) < 0) return 0;
    bool measured = file.GetFileLength(length);
    file.Close();
    return measured && length > 0 ? static_cast<std::uint32_t>(length) : 0;
}

bool FileCacheStore::UseStream() {
    if (!stream_.IsOpen()) {
        std::u16string path = GetFilePath();
        stream_.SetPath(path.c_str());
        // StoreData writes without seeking, so it needs the append mode to put its bytes at the
        // end after a reader has moved the position.
        int mode = (flags_ & kReadOnly) ? kFileModeRead : kFileModeReadAppend;
        if (stream_.OpenFile(0, mode, 0, 0, 0) < 0) {
            FailFile();
            return false;
        }
        stream_users_ = 0;
    }
    ++stream_users_;
    return true;
}

// With the writer and two readers the count is 3 and the stream closes at the third release; a
// call at 0 takes nothing off.
void FileCacheStore::ReleaseStream() {
    if (stream_users_ > 0) --stream_users_;
    if (stream_users_ == 0 && stream_.IsOpen()) stream_.Close();
}

void FileCacheStore::ReleaseWriterStream() {
    if (!writer_holds_stream_) return;
    writer_holds_stream_ = false;
    ReleaseStream();
}

// The mark is cleared with the release, so a second call for the same reader cannot take away
// another user's hold.
void FileCacheStore::ReleaseStreamOf(ContentReader* reader) {
    if (!reader->HoldsStream()) return;
    reader->SetHoldsStream(false);
    ReleaseStream();
}

// Closes the stream whatever the count. The marks must go with it: a reader still marked would
// skip UseStream and read from a closed stream. Its next read opens the stream again.
void FileCacheStore::CloseStream() {
    if (stream_.IsOpen()) stream_.Close();
    stream_users_ = 0;
    writer_holds_stream_ = false;
    for (ListLink* link = readers_.First(); link; link = link->Next()) {
        static_cast<ContentReader*>(link)->SetHoldsStream(false);
    }
}

void FileCacheStore::FailFile() {
    // The code is taken before the stream is closed, since closing may replace the stream's last
    // error.
    int code = FileErrorCode(stream_);
    CloseStream();
    Fail(code);
}

void FileCacheStore::Finish() {
    if (stream_.IsOpen() && !(flags_ & kReadOnly)) stream_.Flush();
    // The writer is done: its use of a stream kept open goes (readers keep
    // theirs), so that a finished file is not held open for the store's
    // life.
    ReleaseWriterStream();
    // Held over the base call, so that in file mode the size charged below is the file's own,
    // whatever the base does with final_size_.
    std::uint32_t file_size = final_size_;
    CacheStore::Finish();
    if (!IsInMemory()) final_size_ = file_size;
    // The flag is tested before it is set, so a second Finish without a Reopen between them
    // charges nothing.
    if (!(flags_ & kFinishedCounted) && !file_name_.empty() && CountsDiskUsage() && GlobalUrlManager) {
        GlobalUrlManager->AddDiskUsage(final_size_);
    }
    flags_ |= kFinishedCounted;
}

void FileCacheStore::Reopen() {
    CacheStore::Reopen();
    // The flag tells that the size was charged, so it is cleared only after the charge is taken
    // off. The next Finish then charges the whole new size, not just the growth.
    if ((flags_ & kFinishedCounted) && !file_name_.empty() && CountsDiskUsage() && GlobalUrlManager) {
        GlobalUrlManager->AddDiskUsage(-static_cast<std::int64_t>(final_size_));
    }
    flags_ &= static_cast<std::uint8_t>(~kFinishedCounted);
}

int FileCacheStore::WriteToNewCacheFile() {
    try {
        file_name_ = GlobalUrlManager ? GlobalUrlManager->NewCacheFileName(nullptr) : std::u16string();
    } catch (int) {
        file_name_.clear();
    }
    if (file_name_.empty()) return kFileErrorCodeOther;
    int code = WriteMemoryTo(GetFilePath().c_str());
    // Dropping the name puts the store back in memory mode, where the content still is.
    if (code) file_name_.clear();
    return code;
}

void FileCacheStore::StoreData(const void* data, std::uint32_t length) {
    if (IsFinished() || (flags_ & kReadOnly) || !length) return;
    if (IsInMemory() || !(flags_ & kFileOnly)) {
        if (!StoreInMemory(data, length)) {
            // Memory is short: the content goes on in a file when it can.
            finished_ = true;
            // MoveContentToFile refuses unfinished content, so the content is marked finished for
            // that call alone. The marks then go, and this call's data is written to the file
            // further down.
            flags_ |= kFinishedCounted;
            bool moved = MoveContentToFile() == 1;
            flags_ &= static_cast<std::uint8_t>(~kFinishedCounted);
            finished_ = false;
            if (!moved) {
                Fail(kErrorNoStoreMemory);
                return;
            }
        }
    }
    if (file_name_.empty()) {
        // size_ already includes this call's data. At 65535 bytes the content stays in memory; at
        // 65536 all of it is written to a new file, and the return below keeps this data from
        // being written twice. With kFileOnly the file is made without waiting for the limit.
        if (!(flags_ & kFileOnly) && (size_ < kMemoryLimit || memory_only_)) return;
        if (size_) {
            if (int code = WriteToNewCacheFile()) {
                Fail(code);
            } else {
                flags_ |= kMemoryCopy;
            }
            return;
        }
        if (int code = WriteToNewCacheFile()) {
            Fail(code);
            return;
        }
        if (readers_.IsEmpty()) flags_ |= kFileOnly;
    }
    // Example: a copy of 260000 bytes and a call with 4000 give a size_ of 264000, above 262144.
    // final_size_ becomes 260000, and the write below brings it to 264000.
    if ((flags_ & kMemoryCopy) && size_ > kMemoryCopyLimit) {
        // The file holds everything but this call's data, written below.
        final_size_ = size_ - length;
        DropMemory();
        flags_ = static_cast<std::uint8_t>((flags_ & ~kMemoryCopy) | kFileOnly | kKeepStreamOpen);
    }
    if (!writer_holds_stream_) {
        if (!UseStream()) return;
        writer_holds_stream_ = true;
    }
    if (!stream_.Write(data, static_cast<int>(length)) || !stream_.Flush()) {
        FailFile();
        return;
    }
    // While a memory copy is valid, size_ gives the content size, so final_size_ advances only in
    // file mode.
    if (!IsInMemory()) final_size_ += length;
    if (!(flags_ & kKeepStreamOpen)) ReleaseWriterStream();
    Touch();
}

std::uint32_t FileCacheStore::RetrieveData(ContentReader* reader, bool& more) {
    if (IsInMemory()) return CacheStore::RetrieveData(reader, more);
    // A reader with a full buffer has to consume some of it first; it gets what it holds and is
    // told to come back.
    if (!reader->HasRoom()) {
        more = true;
        return reader->BufferedCount();
    }
    if (!reader->HoldsStream()) {
        if (!UseStream()) {
            more = false;
            return reader->BufferedCount();
        }
        reader->SetHoldsStream(true);
    }
    bool content_left = false;
    // The bytes go straight into the reader's room. The stream is moved only
    // when another reader or the writer left it elsewhere: a seek for
    // every read would cost a system call each.
    const auto position = static_cast<long>(reader->ContentPosition());
    char* space = reader->AppendSpace();
    if (!space) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    } else if (stream_.GetPosition() != position && !stream_.SeekFromStart(position)) {
        FailFile();
    } else {
        const std::uint32_t wanted = reader->Room();
        const bool read = stream_.Read(space, static_cast<int>(wanted));
        const auto got = static_cast<std::uint32_t>(stream_.BytesRead());
        // Reaching the end of the file also gives a short read, so only this error fails the load.
        if (!read && stream_.GetLastError() == kFileErrorReadFailed) {
            FailFile();
        } else {
            reader->CommitAppended(got);
            // With 20000 bytes and room for 8192, the reads give 8192, 8192 and 3616; the short
            // one is the end. A full read needs the size test, because the content may stop
            // exactly there.
            if (got == wanted) content_left = reader->ContentPosition() < GetContentSize();
        }
    }
    FinishRetrieve(reader, content_left, more);
    Touch();
    return reader->BufferedCount();
}

int FileCacheStore::SaveToFile(const char16_t* path) {
    if (IsInMemory()) return WriteMemoryTo(path);
    DiskFile source;
    std::u16string source_path = GetFilePath();
    source.SetPath(source_path.c_str());
    if (source.OpenFile(0, kFileModeRead, 0, 0, 0) < 0) return FileErrorCode(source);
    DiskFile target;
    target.SetPath(path);
    if (target.OpenFile(0, kFileModeWrite, 0, 0, 0) < 0) {
        source.Close();
        return FileErrorCode(target);
    }
    char buffer[8192];
    int code = 0;
    for (;;) {
        bool read = source.Read(buffer, sizeof buffer);
        int got = source.BytesRead();
        if (got > 0 && !target.Write(buffer, got)) {
            code = FileErrorCode(target);
            break;
        }
        if (!read || got < static_cast<int>(sizeof buffer)) break;
    }
    source.Close();
    // Close runs even after a failed write, and its result counts because buffered bytes may reach
    // the disk only then. The first error is kept, and an incomplete target is deleted.
    if (!target.Close() && !code) code = FileErrorCode(target);
    if (code) target.Delete();
    return code;
}

int FileCacheStore::MoveContentToFile() {
    if (!IsFinished()) return 0;
    bool has_memory = small_ || chunks_;
    if (memory_only_ || !has_memory) return file_name_.empty() ? 0 : 1;
    if (file_name_.empty()) {
        if (WriteToNewCacheFile()) return 0;
        final_size_ = size_;
        // Finish charges nothing for a store without a file name, so a file made here is charged
        // here.
        if (CountsDiskUsage() && GlobalUrlManager) GlobalUrlManager->AddDiskUsage(final_size_);
    } else {
        final_size_ = size_ ? size_ : final_size_;
    }
    if (readers_.IsEmpty()) DropMemory();
    // Without kMemoryCopy the next read goes to the file, even when readers have kept the memory
    // from being dropped.
    flags_ = static_cast<std::uint8_t>((flags_ & ~kMemoryCopy) | kFileOnly);
    Touch();
    return 1;
}

void FileCacheStore::Touch() {
    UrlLoadState* state = record_ ? record_->LoadState() : nullptr;
    // A store held inside another one is not the load state's store and leaves the cache order
    // alone.
    if (state && state->Store() == this && GlobalUrlManager) GlobalUrlManager->TouchCacheEntry(state);
}

void FileCacheStore::DeleteFile() {
    std::u16string path = GetFilePath();
    if (path.empty()) return;
    if (CountsDiskUsage() && GlobalUrlManager) {
        // A final_size_ of 0 means not known; the file is then measured, which has to happen
        // before it is deleted.
        std::uint32_t size = final_size_ ? final_size_ : MeasureFile();
        GlobalUrlManager->AddDiskUsage(-static_cast<std::int64_t>(size));
    }
    DiskFile file;
    file.SetPath(path.c_str());
    file.Delete();
}

void FileCacheStore::ReleaseContent() {
    CloseStream();
    // Content that is to be kept goes to a file if it is finished; otherwise the cache file is
    // deleted and its name cleared.
    if (!(flags_ & kCacheFolderFile) || (flags_ & kKeepFile)) {
        MoveContentToFile();
    } else if (!file_name_.empty()) {
        DeleteFile();
        file_name_.clear();
    }
    if (readers_.IsEmpty()) DropMemory();
}

// The name stays, so a named store remains in file mode and later data goes to the same path.
void FileCacheStore::Clear() {
    CloseStream();
    DeleteFile();
    DropMemory();
    flags_ &= static_cast<std::uint8_t>(~(kFinishedCounted | kMemoryCopy));
    finished_ = false;
    final_size_ = 0;
}

void FileCacheStore::MeasureAgain() {
    // The other types keep their size, as it is the amount Reopen and DeleteFile take off the disk
    // usage.
    if (cache_type_ == kCacheTypeLocalFile && !IsInMemory()) final_size_ = MeasureFile();
}

std::uint32_t FileCacheStore::GetContentSize() {
    if (IsInMemory()) return size_;
    if (!final_size_) final_size_ = MeasureFile();
    return final_size_;
}

bool FileCacheStore::HasData() const {
    if (IsInMemory()) return CacheStore::HasData();
    DiskFile file;
    std::u16string path = GetFilePath();
    file.SetPath(path.c_str());
    return file.Exists();
}

}  // namespace velka
