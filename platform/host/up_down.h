#pragma once

#include "platform/host/host_types.h"

namespace host {

// The up-down control: two arrows beside a buddy list box that step its
// selection back and forth, wrapping at the ends. The left arrow steps
// back, the right one forward.
inline constexpr char16_t kUpDownClass[] = u"msctls_updown32";

// wParam: the buddy window; answers the previous one.
inline constexpr unsigned kUdmSetBuddy = 0x0469;
inline constexpr unsigned kUdmGetBuddy = 0x046A;

void RegisterUpDownClass();

}  // namespace host
