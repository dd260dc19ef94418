/*
 * Builds the global image manager and ties it to the rest of the program, and takes both apart
 * again. Creation makes the decode scheduler, hands it to the manager, registers the decoder
 * factories and only then publishes GlobalImageManager and installs the cache hooks and the type
 * detection. Those callbacks look the global up on each call and do without it when it is null.
 * Deletion removes them before it deletes the manager.
 */
#include <cstdint>
#include <new>

#include "core/memory/memory_hooks.h"
#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "render/decoders/bmp_decoder_factory.h"
#include "render/decoders/gif_decoder_factory.h"
#include "render/decoders/ico_decoder_factory.h"
#include "render/decoders/jpeg_decoder_factory.h"
#include "render/decoders/png_decoder_factory.h"
#include "render/decoders/wbmp_decoder_factory.h"
#include "render/images/decode_scheduler.h"
#include "render/images/image_manager.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"

namespace velka {

namespace {

// The manager owns the factory from the call on, even when registration fails, so nothing is
// deleted here.
template <typename Factory>
void Register(ImageManager* manager, int code, bool sniffable) {
    auto* factory = new (std::nothrow) Factory();
    if (!factory) ThrowStatus(kStatusOutOfMemory);
    ThrowIfFailed(manager->RegisterDecoderFactory(factory, code, sniffable));
}

void SetCacheSizeHook(std::int32_t size, std::int32_t mode) {
    if (GlobalImageManager) GlobalImageManager->SetCacheSize(size, static_cast<ImageTrimMode>(mode));
}

void FreeMemoryHook() {
    if (GlobalImageManager) GlobalImageManager->FreeMemory();
}

// Content sniffing and the documents ask which data and types are images.
int DetectImageType(const void* bytes, int length) {
    // A format's code, 0 when more bytes are needed to decide, or -1 when no sniffable format
    // matches or there is no manager.
    return GlobalImageManager ? GlobalImageManager->SniffImageType(static_cast<const std::uint8_t*>(bytes), length)
                              : -1;
}

bool IsImageType(int content_type) {
    return GlobalImageManager && GlobalImageManager->IsImageType(content_type);
}

}  // namespace

void CreateImageManager() {
    if (GlobalImageManager) return;
    // Null also stands for a missing dispatcher or a refused subscription, so the dispatcher must
    // exist before this call.
    DecodeScheduler* scheduler = DecodeScheduler::Create();
    if (!scheduler) ThrowStatus(kStatusOutOfMemory);
    auto* manager = new (std::nothrow) ImageManager(scheduler);
    if (!manager) {
        delete scheduler;
        ThrowStatus(kStatusOutOfMemory);
    }
    // The manager owns the scheduler by now, so deleting the manager is the whole cleanup when a
    // step throws.
    try {
        ThrowIfFailed(manager->Init());
        // The formats in the order they are sniffed; ICO and WBMP are only
        // decoded when the content type names them.
        Register<GifDecoderFactory>(manager, kContentGif, true);
        Register<JpegDecoderFactory>(manager, kContentJpeg, true);
        Register<PngDecoderFactory>(manager, kContentPng, true);
        Register<IcoDecoderFactory>(manager, kContentIcon, false);
        Register<BmpDecoderFactory>(manager, kContentBmp, true);
        Register<WbmpDecoderFactory>(manager, kContentWbmp, false);
    } catch (int) {
        delete manager;
        throw;
    }
    GlobalImageManager = manager;
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.image_set_cache_size = &SetCacheSizeHook;
    hooks.image_free_memory = &FreeMemoryHook;
    SetImageTypeDetection(&DetectImageType, &IsImageType);
    // The hook was installed just now, so the size already in force is fetched once here.
    if (GlobalMemoryManager) manager->SetCacheSize(GlobalMemoryManager->ImageCacheSize(), ImageTrimMode::kNotLockedNorShown);
}

void DeleteImageManager() {
    SetImageTypeDetection(nullptr, nullptr);
    MemoryHooks& hooks = GetMemoryHooks();
    hooks.image_set_cache_size = nullptr;
    hooks.image_free_memory = nullptr;
    delete GlobalImageManager;
    GlobalImageManager = nullptr;
}

}  // namespace velka
