#pragma once

#include <cstdint>
#include <memory>

#include "core/containers/hash_table.h"
#include "core/containers/list_head.h"
#include "render/images/image.h"

namespace velka {

class DecodeScheduler;
class EmptyImage;
class ImageDataSource;
class ImageDecoderFactory;
class PlatformBitmap;
class SharedImage;

// Which images the cache trimming may free.
enum class ImageTrimMode {
    kNotLockedNorShown,  // the mode the system uses
    kNotLocked,
    kNone,
};

// The single manager of images: the registry of decoder factories by
// content-type code, one shared image per data source, the lists that keep
// images by use so that the bitmaps of images nobody shows are freed when
// the decoded memory passes the cache limit, and the decode queue that
// decodes one chunk of one image per core message.
class ImageManager {
public:
    // Takes the scheduler; the shared empty content is made by Init.
    explicit ImageManager(DecodeScheduler* scheduler);
    virtual ~ImageManager();
    ImageManager(const ImageManager&) = delete;
    ImageManager& operator=(const ImageManager&) = delete;

    // Makes the shared empty content: 0 or -2.
    [[nodiscard]] int Init();

    // Frees the bitmaps of images, least recently used first, until the
    // decoded memory is within the limit.
    void FreeMemory();
    void SetCacheSize(std::int32_t limit, ImageTrimMode mode);
    // Appends a registry entry; the manager owns the factory from then on
    // (also when this fails: -2).
    [[nodiscard]] int RegisterDecoderFactory(ImageDecoderFactory* factory, int code, bool sniffable);
    // A loaded image over the bitmap, which it owns; an empty handle when
    // memory ran out (the bitmap is deleted then).
    Image CreateImageFromBitmap(PlatformBitmap* bitmap);
    // The shared image of the source, made on first request; an empty handle
    // when it cannot be made.
    Image GetImage(ImageDataSource* source);
    // Forgets what the image of the source knew, to start again.
    void ResetImage(ImageDataSource* source);
    // The code of the first sniffable factory that recognises the data; 0
    // when one needs more data first; -1 when none recognises it.
    int SniffImageType(const std::uint8_t* data, int length);
    bool IsImageType(int code) const { return FindFactory(code) != nullptr; }
    // One decoding step of the first image of the decode queue.
    void DecodeNextPending();

    // The first factory registered for the code, or null.
    ImageDecoderFactory* FindFactory(int code) const;
    // Files the image in the visible, cached or bare list by its users and
    // memory, at the end (the lists run from least to most recently used).
    void Refile(SharedImage* image);
    // Puts the image on the decode queue unless it is there: 0 or -2.
    [[nodiscard]] int Queue(SharedImage* image);
    void Unqueue(SharedImage* image);
    // Takes the image out of the table and its list.
    void Forget(SharedImage* image);
    void AddMemory(std::int64_t bytes);
    void SubtractMemory(std::int64_t bytes);

    EmptyImage* GetEmptyContent() const { return empty_.get(); }
    std::int64_t MemoryInUse() const { return memory_in_use_; }

private:
    class QueueEntry;
    class FactoryEntry;

    QueueEntry* FindQueueEntry(const SharedImage* image) const;
    bool MayFree(const SharedImage* image) const;
    void DeleteList(ListHead& list);

    ListHead cached_;
    ListHead visible_;
    ListHead bare_;
    ListHead bitmap_images_;
    ListHead decode_queue_;
    ListHead factories_;
    std::unique_ptr<DecodeScheduler> scheduler_;
    std::unique_ptr<EmptyImage> empty_;
    std::int32_t cache_limit_ = 0;
    std::int64_t memory_in_use_ = 0;
    ImageTrimMode trim_mode_ = ImageTrimMode::kNotLockedNorShown;
    HashTable images_;
};

// From core start-up to core shut-down.
inline ImageManager* GlobalImageManager = nullptr;

// Core start-up: the manager with its decode scheduler and the six decoder
// factories, stored in GlobalImageManager and connected to the memory
// manager; failures are thrown as statuses (-2 for memory).
void CreateImageManager();
// Core shut-down: deletes the manager; nothing when there is none.
void DeleteImageManager();

}  // namespace velka
