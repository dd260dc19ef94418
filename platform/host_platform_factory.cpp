#include "platform/host_platform_factory.h"

#include <new>

#include "core/status.h"
#include "platform/main_thread_bridge.h"
#include "platform/platform_message_queue.h"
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

int HostPlatformFactory::CreateLibraryLoader(LibraryLoader*&) {
    return kNotOffered;
}

int HostPlatformFactory::CreateClipboard(Clipboard*&) {
    return kNotOffered;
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

void HostPlatformFactory::CreateLanguageTable(LanguageTable*& out, SettingsFile*) {
    out = nullptr;
    ThrowStatus(kNotOffered);
}

int HostPlatformFactory::CreateMainThreadBridge(MainThreadBridge*& out) {
    return MakePlain(out);
}

int HostPlatformFactory::CreateCharTableStore(CharTableStore*&) {
    return kNotOffered;
}

}  // namespace velka
