/*
 * Runs image files through the global image manager and measures the memory and time that takes. A
 * session installs the process-wide platform factory, message queue and dispatcher that decoding
 * relies on, and clears them when it ends, so two sessions must not overlap. The malloc family
 * defined at the end replaces the C library's for the whole program and keeps two atomic counters,
 * which PeakMemory reads around one run. TimePasses uses only the clock.
 */
#include "image_bench_support.h"

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "core/messages/message_dispatcher.h"
#include "platform/platform_factory.h"
#include "render/images/arrived_data_source.h"
#include "render/images/image.h"
#include "render/images/image_manager.h"
#include "render/images/image_user.h"

namespace velka::bench {

namespace {

using Clock = std::chrono::steady_clock;

host::DeviceConfig ScreenConfig() {
    host::DeviceConfig config;
    config.bits_per_pixel = 32;
    return config;
}

class Viewer final : public ImageUser {
public:
    void OnImageProgress() override {}
    void OnImageFailed(int status) override {
        (void)status;
        failed = true;
    }
    bool failed = false;
};

// Heap bytes in use and their peak, counted by the allocation functions
// below (the decoders and the libraries allocate through malloc).
std::atomic<long> GlobalHeapInUse{0};
std::atomic<long> GlobalHeapPeak{0};

// Adds the block's usable size, which can exceed the size asked for; CountRelease subtracts the
// same measure, so the two cancel out. When another thread changes the peak first, the failed
// exchange reloads it, and the loop ends once the stored peak is at least this thread's total.
void CountAllocation(void* block) {
    if (!block) return;
    long now = GlobalHeapInUse += static_cast<long>(malloc_usable_size(block));
    long peak = GlobalHeapPeak.load();
    while (now > peak && !GlobalHeapPeak.compare_exchange_weak(peak, now)) {
    }
}

void CountRelease(void* block) {
    if (block) GlobalHeapInUse -= static_cast<long>(malloc_usable_size(block));
}

}  // namespace

ImageManagerSession::ImageManagerSession() : system_(ScreenConfig()) {
    GlobalPlatformFactory = &factory_;
    GlobalMessageQueuePort = &queue_;
    GlobalDispatcher = new MessageDispatcher();
    CreateImageManager();
    GlobalImageManager->SetCacheSize(0, ImageTrimMode::kNotLockedNorShown);
}

// Tears down in reverse order of set-up; the factory and queue are members, so they outlive this
// body.
ImageManagerSession::~ImageManagerSession() {
    DeleteImageManager();
    delete GlobalDispatcher;
    GlobalDispatcher = nullptr;
    GlobalMessageQueuePort = nullptr;
    GlobalPlatformFactory = nullptr;
}

bool ImageManagerSession::Decode(const Bytes& data) {
    ArrivedDataSource source;
    Image image = GlobalImageManager->GetImage(&source);
    Viewer viewer;
    if (image.AddVisibleUser(&viewer) < 0) return false;
    source.ArriveInBlocks(data.data(), data.size(), 4096);
    source.Finish();
    image.FeedData(&source);
    queue_.Pump();
    // Read while the viewer is still registered: with a cache size of 0, an image no longer shown
    // may be dropped. The viewer is a local, so it must be removed before returning.
    bool loaded = image.IsLoaded();
    image.RemoveVisibleUser(&viewer);
    return loaded && !viewer.failed;
}

long PeakMemory(const std::function<bool()>& decode) {
    long before = GlobalHeapInUse.load();
    // Restarts the peak at the current level, so earlier peaks don't count: 3,000,000 bytes before
    // and a peak of 5,048,000 give 2000 KB.
    GlobalHeapPeak = before;
    decode();
    return (GlobalHeapPeak.load() - before) / 1024;
}

double TimePasses(const std::vector<Bytes>& files, const std::function<bool(const Bytes&)>& decode, double seconds) {
    int passes = 0;
    auto start = Clock::now();
    double elapsed = 0;
    do {
        for (const Bytes& file : files)
            if (!decode(file)) {
                std::fprintf(stderr, "a file failed to decode\n");
                std::exit(1);
            }
        ++passes;
        // The clock is checked only after a whole pass, so at least one runs: with passes of 0.4 s
        // and a limit of 1 s, three run and 1.2 / 3 is returned.
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < seconds);
    return elapsed / passes;
}

}  // namespace velka::bench

extern "C" {
void* __libc_malloc(std::size_t size);  // NOLINT(readability-identifier-naming): glibc's own
void* __libc_calloc(std::size_t count, std::size_t size);  // NOLINT(readability-identifier-naming): glibc's own
void* __libc_realloc(void* block, std::size_t size);  // NOLINT(readability-identifier-naming): glibc's own
void __libc_free(void* block);  // NOLINT(readability-identifier-naming): glibc's own

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    velka::bench::CountAllocation(block);
    return block;
}

void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    velka::bench::CountAllocation(block);
    return block;
}

void* realloc(void* block, std::size_t size) {
    // Uncounted first, since the old block's size can't be read once it has moved. If resizing to
    // a nonzero size fails, the old block is still allocated and is counted again.
    velka::bench::CountRelease(block);
    void* moved = __libc_realloc(block, size);
    velka::bench::CountAllocation(moved ? moved : (size ? block : nullptr));
    return moved;
}

void free(void* block) {
    velka::bench::CountRelease(block);
    __libc_free(block);
}
}
