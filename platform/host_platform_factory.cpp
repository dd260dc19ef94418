#include "platform/host_platform_factory.h"

#include <memory>
#include <new>
#include <string>

#include "core/files/disk_file.h"
#include "core/settings/settings_file.h"
#include "core/prefs/module_file_path.h"
#include "core/status.h"
#include "encodings/tables/char_table_store.h"
#include "platform/host/file_system.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_message_queue.h"
#include "platform/system/clipboard.h"
#include "platform/system/library_loader.h"
#include "platform/system/resource_language_table.h"
#include "platform/system/system_info.h"
#include "platform/timer.h"

namespace velka {

namespace {

// The answer of a service this platform does not offer (yet).
constexpr int kNotOffered = kStatusFailed;

// The common protocol of a class without an initialisation step.
template <typename T>
int MakePlain(T*& out) {
    out = new (std::nothrow) T();
    return out ? kStatusOk : kStatusOutOfMemory;
}

}  // namespace

int HostPlatformFactory::CreateFontManager(FontManager*&) {
    return kNotOffered;
}

int HostPlatformFactory::CreateBitmap(PlatformBitmap*&, int, int, int, int, int, int, int) {
    return kNotOffered;
}

int HostPlatformFactory::CreateFileIconBitmap(FileIconBitmap*&, const char16_t*) {
    return kNotOffered;
}

int HostPlatformFactory::CreateViewWindow(ViewWindow*&, TopLevelWindow*) {
    return kNotOffered;
}

int HostPlatformFactory::CreateChildViewWindow(ViewWindow*&, ViewWindow*) {
    return kNotOffered;
}

int HostPlatformFactory::CreateTopLevelWindow(TopLevelWindow*&) {
    return kNotOffered;
}

int HostPlatformFactory::CreateScreenInfo(ScreenInfo*&) {
    return kNotOffered;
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

int HostPlatformFactory::Reserved11(void*&) {
    return kNotOffered;
}

int HostPlatformFactory::CreateLibraryLoader(LibraryLoader*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateClipboard(Clipboard*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateFileDialog(void*&) {
    return kNotOffered;
}

int HostPlatformFactory::Reserved15(void*&) {
    return kNotOffered;
}

int HostPlatformFactory::Reserved16(void*&) {
    return kNotOffered;
}

void HostPlatformFactory::CreateLanguageTable(LanguageTable*& out, SettingsFile* file) {
    out = nullptr;
    auto* table = new (std::nothrow) ResourceLanguageTable();
    if (!table) {
        delete file;
        ThrowStatus(kStatusOutOfMemory);
    }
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
    SystemInfo& info = GlobalSystemInfo ? *GlobalSystemInfo : local_info;
    std::unique_ptr<DiskFile> file(info.OpenCharTableFile());
    std::string path;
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
