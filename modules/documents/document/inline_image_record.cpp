/*
 * Keeps use-counted image records that are shared by URL and fed from the URL's stored content.
 * Acquire finds a record or files a new one, and the last Release takes it out of the index before
 * deleting it. The image is requested on demand with the record as its data source, and reading
 * goes through a single reader that GetData makes when needed and that Reset and ReleaseData drop.
 */
#include "documents/document/inline_image_record.h"

#include <new>
#include <unordered_map>

#include "core/containers/list_head.h"
#include "core/status.h"
#include "render/images/image_manager.h"
#include "url/loading/content_reader.h"
#include "url/names/url_type.h"
#include "url/records/url_record.h"

namespace velka {

namespace {

// Every record of the program, in creation order.
ListHead& GlobalInlineImageRecords() {
    static ListHead records;
    return records;
}

// The records by their URL's record and by the record it led to when they
// were filed; a hit is checked against the record's present target.
using RecordMap = std::unordered_map<const UrlRecord*, InlineImageRecord*>;
RecordMap& RecordsByUrl() {
    static RecordMap records;
    return records;
}
RecordMap& RecordsByTarget() {
    static RecordMap records;
    return records;
}

UrlRecord* Target(const UrlHandle& url) {
    return url.IsEmpty() ? nullptr : url.Record()->GetFinalRecord(true);
}

}  // namespace

InlineImageRecord::InlineImageRecord(const UrlHandle& url) : url_(url) {}

InlineImageRecord::~InlineImageRecord() {
    // The shared image of this source goes with its last handle, before the
    // reader it reads through.
    image_ = Image();
}

InlineImageRecord* InlineImageRecord::Find(const UrlHandle& url) {
    UrlRecord* target = Target(url);
    if (!target) return nullptr;
    // An entry may be stale, since a URL can lead elsewhere after filing, so a hit counts only if
    // its record leads to the wanted target now.
    auto leads_to_target = [target](const RecordMap& map, const UrlRecord* key) -> InlineImageRecord* {
        auto found = map.find(key);
        return found != map.end() && Target(found->second->url_) == target ? found->second : nullptr;
    };
    if (InlineImageRecord* record = leads_to_target(RecordsByUrl(), url.Record())) return record;
    // If A redirects to B, a request for A finds a record made for B here, while a request for B
    // finds one made for A through the target map below.
    if (InlineImageRecord* record = leads_to_target(RecordsByUrl(), target)) return record;
    return leads_to_target(RecordsByTarget(), target);
}

InlineImageRecord* InlineImageRecord::Acquire(const UrlHandle& url) {
    InlineImageRecord* record = Find(url);
    if (!record) {
        record = new (std::nothrow) InlineImageRecord(url);
        if (!record) return nullptr;
        // Filing comes before linking into the list, so a failure leaves only the record itself to
        // delete.
        if (!record->File()) {
            delete record;
            return nullptr;
        }
        record->AppendTo(&GlobalInlineImageRecords());
    }
    ++record->uses_;
    return record;
}

void InlineImageRecord::Release() {
    if (--uses_ > 0) return;
    // The maps hold raw pointers, so the entries must go before the record does.
    Unfile();
    Unlink();
    delete this;
}

bool InlineImageRecord::File() {
    const UrlRecord* own = url_.IsEmpty() ? nullptr : url_.Record();
    // Remembered because the redirect target may change later, and Unfile needs the key that was
    // used here.
    filed_target_ = Target(url_);
    try {
        // The newest record of a URL is the one its URL now leads to.
        if (own) RecordsByUrl().insert_or_assign(own, this);
        if (filed_target_ && filed_target_ != own) RecordsByTarget().insert_or_assign(filed_target_, this);
    } catch (const std::bad_alloc&) {
        // The first insertion may already have succeeded; its entry must not outlive the record,
        // which Acquire deletes on failure.
        Unfile();
        return false;
    }
    return true;
}

void InlineImageRecord::Unfile() {
    auto forget = [this](RecordMap& map, const UrlRecord* key) {
        // A newer record may have taken over the key, and its entry must stay.
        if (auto found = map.find(key); found != map.end() && found->second == this) map.erase(found);
    };
    if (!url_.IsEmpty()) forget(RecordsByUrl(), url_.Record());
    if (filed_target_) forget(RecordsByTarget(), filed_target_);
}

void InlineImageRecord::OnDataReset(const UrlRecord* record) {
    auto found = RecordsByUrl().find(record);
    if (found != RecordsByUrl().end()) found->second->Reset();
}

int InlineImageRecord::Count() {
    return static_cast<int>(GlobalInlineImageRecords().Count());
}

Image& InlineImageRecord::GetImage() {
    // Without a manager the image stays empty, and the next call tries again.
    if (image_.IsEmpty() && GlobalImageManager) image_ = GlobalImageManager->GetImage(this);
    return image_;
}

void InlineImageRecord::FeedData() {
    Image& image = GetImage();
    if (!image.IsEmpty()) image.FeedData(this);
}

void InlineImageRecord::Reset() {
    // The reader goes first, so that decoding anew reads through a fresh one instead of continuing
    // at the old position.
    reader_.reset();
    if (!image_.IsEmpty() && GlobalImageManager) GlobalImageManager->ResetImage(this);
}

bool InlineImageRecord::IsLoaded() const {
    UrlRecord* target = Target(url_);
    return target && target->GetLoadStatus() == kUrlLoaded;
}

// Returns 0 with bytes, 0 with length 0 at the end of a loaded URL, and -1 when nothing can be
// read yet or reading failed. The chunk lies in the reader's buffer, so dropping the reader
// invalidates it.
int InlineImageRecord::GetData(const std::uint8_t*& chunk, int& length, int& more_follows) {
    chunk = nullptr;
    length = 0;
    more_follows = 0;
    if (url_.IsEmpty()) return -1;
    if (!reader_) reader_.reset(url_.Record()->CreateContentReader(nullptr, true));
    if (!reader_) return -1;
    bool more = false;
    std::uint32_t count = 0;
    try {
        count = reader_->RetrieveData(more);
    } catch (int status) {
        // Only running out of memory keeps its own status; other thrown statuses become -1.
        return status == kStatusOutOfMemory ? kStatusOutOfMemory : -1;
    }
    if (count) {
        chunk = reinterpret_cast<const std::uint8_t*>(reader_->Buffer());
        length = static_cast<int>(count);
        more_follows = more ? 1 : 0;
        return 0;
    }
    return IsLoaded() ? 0 : -1;
}

int InlineImageRecord::SniffType(const std::uint8_t*, int) {
    return -1;
}

int InlineImageRecord::JoinMoreData() {
    // The reader exists only after a GetData since the last Reset or ReleaseData.
    if (!reader_) return -1;
    return reader_->GrowBuffer(0) ? 0 : kStatusOutOfMemory;
}

void InlineImageRecord::Consume(int bytes) {
    // The test for a positive count also guards the cast: -1 would turn into 4294967295.
    if (reader_ && bytes > 0) reader_->ConsumeData(static_cast<std::uint32_t>(bytes));
}

int InlineImageRecord::GetContentType() {
    UrlRecord* target = Target(url_);
    return target ? target->GetContentType() : -1;
}

void InlineImageRecord::SetContentType(int code) {
    // The type is stored on the redirect target, the same record GetContentType reads.
    if (UrlRecord* target = Target(url_)) target->SetContentType(code);
}

void InlineImageRecord::ReleaseData() {
    // The decoded image stays; a later GetData makes a new reader.
    reader_.reset();
}

}  // namespace velka
