/*
 * Answers questions about the screen from two sources: GlobalScreenInfo, read directly, or an
 * object that AskScreen has the platform factory make, hands to the query and deletes on return.
 * GetScreenDensity prefers the first and falls back to the second.
 */
#include "render/device/screen_queries.h"

#include <memory>

#include "core/memory/memory_manager.h"
#include "core/status.h"
#include "platform/graphics/screen_info.h"
#include "platform/platform_factory.h"

namespace velka {

namespace {

// Asks a temporary screen-information object; -1 when none can be made.
template <typename Query>
int AskScreen(Query query) {
    ScreenInfo* info = nullptr;
    int status = GlobalPlatformFactory ? GlobalPlatformFactory->CreateScreenInfo(info) : kStatusFailed;
    if (status < 0 || !info) {
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        return -1;
    }
    std::unique_ptr<ScreenInfo> owned(info);
    return query(*owned);
}

}  // namespace

int GetScreenWidth() {
    return GlobalScreenInfo ? GlobalScreenInfo->GetWidth() : -1;
}

int GetScreenHeight() {
    return GlobalScreenInfo ? GlobalScreenInfo->GetHeight() : -1;
}

int QueryScreenWidth() {
    return AskScreen([](ScreenInfo& info) { return info.GetWidth(); });
}

int QueryScreenHeight() {
    return AskScreen([](ScreenInfo& info) { return info.GetHeight(); });
}

int GetScreenBitsPerPixel() {
    return AskScreen([](ScreenInfo& info) { return info.GetBitsPerPixel(); });
}

int GetScreenDensity() {
    constexpr int kReferenceDpi = 96;
    auto density_of = [](ScreenInfo& info) {
        int x = 0;
        int y = 0;
        info.GetDpi(x, y);
        return x * 100 / kReferenceDpi;
    };
    // 120 dots per inch give 120 * 100 / 96 = 125; the -1 of a failed query and a result of 0 both
    // become 100 below.
    int density = GlobalScreenInfo ? density_of(*GlobalScreenInfo) : AskScreen(density_of);
    return density > 0 ? density : 100;
}

int GetScreenColorDepth() {
    // Each factor is cut to its low byte: 8 bits on 3 planes give 24.
    return AskScreen([](ScreenInfo& info) { return (info.GetBitsPerPixel() & 0xFF) * (info.GetPlanes() & 0xFF); });
}

}  // namespace velka
