/*
 * Keeps one shared image per data source, along with the images made from bitmaps, the decoder
 * factories, the decode queue and the count of memory in use. Refile sorts images with a source
 * into the visible, cached or bare list, and trimming walks only the cached one. Queue asks the
 * scheduler for a message, which comes back as DecodeNextPending, and this asks again while
 * entries remain. An image must leave its list, the map and the queue before it is deleted.
 */
#include "render/images/image_manager.h"

#include <new>

#include "core/status.h"
#include "render/images/decode_scheduler.h"
#include "render/images/decoded_image.h"
#include "render/images/image_decoder.h"
#include "render/images/shared_image.h"

namespace velka {

class ImageManager::QueueEntry final : public ListLink {
public:
    explicit QueueEntry(SharedImage* image) : image(image) {}
    SharedImage* image;
};

class ImageManager::FactoryEntry final : public ListLink {
public:
    FactoryEntry(ImageDecoderFactory* factory, int code, bool sniffable)
        : factory(factory), code(code), sniffable(sniffable) {}
    std::unique_ptr<ImageDecoderFactory> factory;
    int code;
    bool sniffable;
};

ImageManager::ImageManager(DecodeScheduler* scheduler) : scheduler_(scheduler) {
    if (scheduler_) scheduler_->SetManager(this);
}

ImageManager::~ImageManager() {
    // The images go first, because DeleteList still needs the map and the queue; empty_ outlives
    // them, being a member.
    DeleteList(cached_);
    DeleteList(visible_);
    DeleteList(bare_);
    DeleteList(bitmap_images_);
    decode_queue_.DeleteAll();
    factories_.DeleteAll();
    scheduler_.reset();
    images_.RemoveAll();
}

void ImageManager::DeleteList(ListHead& list) {
    while (auto* image = static_cast<SharedImage*>(list.First())) {
        // Forget takes the image off the list, so the next First answers another one.
        Forget(image);
        Unqueue(image);
        delete image;
    }
}

int ImageManager::Init() {
    empty_.reset(new (std::nothrow) EmptyImage());
    return empty_ ? kStatusOk : kStatusOutOfMemory;
}

bool ImageManager::MayFree(const SharedImage* image) const {
    switch (trim_mode_) {
        case ImageTrimMode::kNotLockedNorShown: return !image->IsLocked() && !image->HasVisibleUser();
        case ImageTrimMode::kNotLocked: return !image->IsLocked();
        case ImageTrimMode::kNone: return false;
    }
    return false;
}

void ImageManager::FreeMemory() {
    // Refile appends, so the walk starts with the image filed longest ago. With a limit of 1000
    // and 1300 in use, an image giving back 400 ends it.
    for (ListLink* link = cached_.First(); link && memory_in_use_ > cache_limit_;) {
        // Read first, so that the walk does not depend on the image's links after the drop.
        ListLink* next = link->Next();
        auto* image = static_cast<SharedImage*>(link);
        if (MayFree(image)) image->DropDecodedData();
        link = next;
    }
}

void ImageManager::SetCacheSize(std::int32_t limit, ImageTrimMode mode) {
    cache_limit_ = limit;
    trim_mode_ = mode;
    FreeMemory();
}

int ImageManager::RegisterDecoderFactory(ImageDecoderFactory* factory, int code, bool sniffable) {
    auto* entry = new (std::nothrow) FactoryEntry(factory, code, sniffable);
    if (!entry) {
        // The factory is taken over even on failure, and the caller relies on that.
        delete factory;
        return kStatusOutOfMemory;
    }
    entry->AppendTo(&factories_);
    return kStatusOk;
}

Image ImageManager::CreateImageFromBitmap(PlatformBitmap* bitmap) {
    auto* content = new (std::nothrow) BitmapImage(bitmap);
    if (!content) {
        delete bitmap;
        return {};
    }
    auto* image = new (std::nothrow) SharedImage(this, nullptr, content);
    if (!image) {
        // Deletes the bitmap too, which the content owns by now.
        delete content;
        return {};
    }
    image->AppendTo(&bitmap_images_);
    return Image(image);
}

Image ImageManager::GetImage(ImageDataSource* source) {
    void* found = nullptr;
    if (images_.GetData(source, found) == 0) return Image(static_cast<SharedImage*>(found));
    auto* image = new (std::nothrow) SharedImage(this, source, empty_.get());
    if (!image) return {};
    // Of the answers of PeekHeader only a lack of memory gives the image up; with any other it is
    // kept.
    if (image->PeekHeader() == kStatusOutOfMemory || images_.Add(source, image) < 0) {
        delete image;
        return {};
    }
    Refile(image);
    return Image(image);
}

void ImageManager::ResetImage(ImageDataSource* source) {
    void* found = nullptr;
    if (images_.GetData(source, found) == 0) static_cast<SharedImage*>(found)->Reset();
}

int ImageManager::SniffImageType(const std::uint8_t* data, int length) {
    for (ListLink* link = factories_.First(); link; link = link->Next()) {
        auto* entry = static_cast<FactoryEntry*>(link);
        if (!entry->sniffable) continue;
        int answer = entry->factory->Sniff(data, length);
        if (answer == kSniffYes) return entry->code;
        // An undecided format ends the search, so a later one cannot claim the data too early: if
        // the first says no and the second needs more, the third is not asked.
        if (answer == kSniffNeedMore) return 0;
    }
    return -1;
}

void ImageManager::DecodeNextPending() {
    auto* entry = static_cast<QueueEntry*>(decode_queue_.First());
    if (!entry) return;
    SharedImage* image = entry->image;
    // With its entry gone, the image can be queued again during the step and then goes to the end.
    entry->Unlink();
    delete entry;
    // A step may end with the last handle of the image: its failure is
    // told first, under a reference of its own.
    image->AddReference();
    image->FeedData(image->GetSource(), false);
    if (image->HasFailed()) image->NotifyFailure();
    image->Release();
    if (!decode_queue_.IsEmpty() && scheduler_) scheduler_->Request();
}

ImageDecoderFactory* ImageManager::FindFactory(int code) const {
    for (ListLink* link = factories_.First(); link; link = link->Next())
        if (static_cast<FactoryEntry*>(link)->code == code) return static_cast<FactoryEntry*>(link)->factory.get();
    return nullptr;
}

void ImageManager::Refile(SharedImage* image) {
    // Images made from bitmaps stay in their own list.
    if (!image->GetSource()) return;
    image->Unlink();
    // Being visible comes before holding memory, which keeps a shown image out of the list that
    // trimming walks.
    if (image->HasVisibleUser())
        image->AppendTo(&visible_);
    else if (image->GetMemory() > 0)
        image->AppendTo(&cached_);
    else
        image->AppendTo(&bare_);
}

ImageManager::QueueEntry* ImageManager::FindQueueEntry(const SharedImage* image) const {
    for (ListLink* link = decode_queue_.First(); link; link = link->Next())
        if (static_cast<QueueEntry*>(link)->image == image) return static_cast<QueueEntry*>(link);
    return nullptr;
}

int ImageManager::Queue(SharedImage* image) {
    if (FindQueueEntry(image)) return kStatusOk;
    auto* entry = new (std::nothrow) QueueEntry(image);
    if (!entry) return kStatusOutOfMemory;
    // Tested before the append: only the first entry asks for a message, as DecodeNextPending asks
    // for the following ones.
    if (decode_queue_.IsEmpty() && scheduler_) scheduler_->Request();
    entry->AppendTo(&decode_queue_);
    return kStatusOk;
}

void ImageManager::Unqueue(SharedImage* image) {
    if (QueueEntry* entry = FindQueueEntry(image)) {
        entry->Unlink();
        delete entry;
    }
}

void ImageManager::Forget(SharedImage* image) {
    // Images made from bitmaps have no source and are not in the map.
    if (image->GetSource()) static_cast<void>(images_.Remove(image->GetSource()));
    image->Unlink();
}

void ImageManager::AddMemory(std::int64_t bytes) {
    memory_in_use_ += bytes;
    // Trims at once, so cached images may lose decoded data before this returns.
    FreeMemory();
}

void ImageManager::SubtractMemory(std::int64_t bytes) {
    memory_in_use_ -= bytes;
}

}  // namespace velka
