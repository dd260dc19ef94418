#include "platform/startup/startup_settings.h"

#include "core/status.h"
#include "platform/platform_factory.h"
#include "platform/system/system_info.h"

namespace velka {

void LoadStartupSettings(Application* application) {
    (void)application;
    if (!GlobalPlatformFactory || GlobalPlatformFactory->CreateSystemInfo(GlobalSystemInfo) < 0)
        ThrowStatus(kStatusOutOfMemory);
}

}  // namespace velka
