#include "platform/system/system_info.h"

#include "platform/host/keyboard.h"
#include "platform/host/window_system.h"

namespace velka {

int SystemInfo::GetModifierKeys() {
    int bits = 0;
    if (host::IsKeyDown(host::kVkControl)) bits |= kModifierControl;
    if (host::IsKeyDown(host::kVkShift)) bits |= kModifierShift;
    if (host::IsKeyDown(host::kVkMenu)) bits |= kModifierAlt;
    return bits;
}

}  // namespace velka
