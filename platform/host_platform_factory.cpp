/*
 * Creates the host's platform objects (windows, bitmaps, fonts, timers and the like) and hands
 * them out through an out reference, with the caller receiving a raw pointer. Two templates carry
 * most of the work: one only allocates, the other also runs an initialisation step and deletes the
 * object when that step fails. The message queue follows the same steps by hand because it has its
 * own allocator. The language table reports failure by throwing rather than by a status.
 */
#include "platform/host_platform_factory.h"

#include <memory>
#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"
#include "core/prefs/module_file_path.h"
#include "core/status.h"
#include "encodings/tables/char_table_store.h"
#include "platform/graphics/cached_device_bitmap.h"
#include "platform/graphics/dib_bitmap.h"
#include "platform/graphics/file_icon_bitmap.h"
#include "platform/graphics/font_manager.h"
#include "platform/graphics/screen_info.h"
#include "platform/host/file_system.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_message_queue.h"
#include "platform/system/clipboard.h"
#include "platform/system/library_loader.h"
#include "platform/system/resource_language_table.h"
#include "platform/system/system_info.h"
#include "platform/timer.h"
#include "platform/windows/top_level_window.h"
#include "platform/windows/view_window.h"

namespace velka {

namespace {

// The answer of a service this platform does not offer (yet).
constexpr int kNotOffered = kStatusFailed;

// The common protocol of a class without an initialisation step.
template <typename T>
int MakePlain(T*& out) {
    // The nothrow form turns only a failed allocation into null; an exception from the constructor
    // still passes through.
    out = new (std::nothrow) T();
    return out ? kStatusOk : kStatusOutOfMemory;
}

// The common protocol of a class with an initialisation step: a negative
// status deletes the half-built object and leaves null.
template <typename T, typename Init, typename... Args>
int MakeInitialised(T*& out, Init init, Args... args) {
    // The init callable takes no argument, so it must capture by reference the same pointer
    // variable passed as out, which is assigned here before init runs.
    out = new (std::nothrow) T(args...);
    if (!out) return kStatusOutOfMemory;
    int status = init();
    // Only negative values fail; a positive status keeps the object and is returned unchanged.
    if (status < 0) {
        delete out;
        out = nullptr;
    }
    return status;
}

}  // namespace

int HostPlatformFactory::CreateFontManager(FontManager*& out) {
    return MakePlain(out);
}

// Tries a DibBitmap first and, unless no_fallback is set, a CachedDeviceBitmap with the same
// arguments when that fails.
int HostPlatformFactory::CreateBitmap(PlatformBitmap*& out, int width, int height, int has_transparent_index,
                                      int has_alpha, int transparent_index, int palette_bits, int no_fallback) {
    // A local of the concrete type is needed because the helper constructs the type its pointer
    // names, while out has the base type.
    DibBitmap* dib = nullptr;
    int status = MakeInitialised(dib, [&] { return dib->GetInitStatus(); }, width, height, has_transparent_index,
                                 has_alpha, transparent_index, palette_bits);
    out = dib;
    if (status >= 0) return status;
    // Here out is already null, and the first attempt's own status is replaced by the
    // out-of-memory one.
    if (no_fallback) return kStatusOutOfMemory;
    CachedDeviceBitmap* cached = nullptr;
    status = MakeInitialised(cached, [&] { return cached->GetInitStatus(); }, width, height, has_transparent_index,
                             has_alpha, transparent_index, palette_bits);
    out = cached;
    return status;
}

int HostPlatformFactory::CreateFileIconBitmap(FileIconBitmap*& out, const char16_t* file_name) {
    return MakeInitialised(out, [&] { return out->GetInitStatus(); }, file_name);
}

int HostPlatformFactory::CreateViewWindow(ViewWindow*& out, TopLevelWindow* parent) {
    // A view gets one of two parents; the cast keeps the unused one a typed null through argument
    // deduction.
    return MakeInitialised(out, [&] { return out->Init(); }, parent, static_cast<ViewWindow*>(nullptr));
}

int HostPlatformFactory::CreateChildViewWindow(ViewWindow*& out, ViewWindow* parent) {
    return MakeInitialised(out, [&] { return out->Init(); }, static_cast<TopLevelWindow*>(nullptr), parent);
}

int HostPlatformFactory::CreateTopLevelWindow(TopLevelWindow*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateScreenInfo(ScreenInfo*& out) {
    return MakeInitialised(out, [&] { return out->Init(); });
}

int HostPlatformFactory::CreateSystemInfo(SystemInfo*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateMessageQueue(PlatformMessageQueue*& out) {
    // Without a bridge there is no heap to take the queue from.
    out = PlatformMessageQueue::Allocate(GlobalMainThreadBridge);
    if (!out) return kStatusOutOfMemory;
    int status = out->CreateMessageWindow();
    if (status < 0) {
        delete out;
        out = nullptr;
    }
    return status;
}

int HostPlatformFactory::CreateTimer(Timer*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateLibraryLoader(LibraryLoader*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateClipboard(Clipboard*& out) {
    return MakePlain(out);
}

// Leaves the caller's pointer untouched, so only the status tells that there is no dialog.
int HostPlatformFactory::CreateFileDialog(FileDialog*&) {
    return kNotOffered;
}

void HostPlatformFactory::CreateLanguageTable(LanguageTable*& out, SettingsFile* file) {
    out = nullptr;
    auto* table = new (std::nothrow) ResourceLanguageTable();
    if (!table) {
        // The file is deleted here because LoadFile, which otherwise receives it, is never
        // reached.
        delete file;
        ThrowStatus(kStatusOutOfMemory);
    }
    // Set before loading, so the caller's pointer already refers to the table while LoadFile runs.
    out = table;
    try {
        table->LoadFile(file);
    } catch (...) {
        // The caller receives no half-loaded table.
        delete table;
        out = nullptr;
        throw;
    }
}

int HostPlatformFactory::CreateMainThreadBridge(MainThreadBridge*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateCharTableStore(CharTableStore*& out) {
    out = nullptr;
    SystemInfo local_info;
    // The local object stands in when no global one exists yet.
    SystemInfo& info = GlobalSystemInfo ? *GlobalSystemInfo : local_info;
    std::unique_ptr<DiskFile> file(info.OpenCharTableFile());
    std::string path;
    // The file object serves only to locate the tables: its device path must exist and map to a
    // host path, otherwise the module's folder is used.
    if (!file->Exists() || !host::MapDevicePath(file->GetPath(), path)) {
        // The build and the installation put the file beside the program's
        // module, which on this host lies outside the device.
        std::string folder = GetModuleHostFolder();
        path = folder.empty() ? std::string() : folder + "/chartables.bin";
    }
    // A missing or unreadable file gives a store without tables.
    return ThrowIfFailed(CharTableStore::Create(out, path.c_str()));
}

}  // namespace velka
