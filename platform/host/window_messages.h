#pragma once

// Window-message numbers and window styles. The numbers are the ones the
// platform code was written against (0x100 key down, 0x113 timer, ...).

namespace host {

inline constexpr unsigned kWmNull = 0x0000;
inline constexpr unsigned kWmCreate = 0x0001;
inline constexpr unsigned kWmDestroy = 0x0002;
inline constexpr unsigned kWmActivate = 0x0006;
inline constexpr unsigned kWmSetFocus = 0x0007;
inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmQuit = 0x0012;
inline constexpr unsigned kWmGetDlgCode = 0x0087;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
inline constexpr unsigned kWmDeadChar = 0x0103;
inline constexpr unsigned kWmSysKeyDown = 0x0104;
inline constexpr unsigned kWmSysKeyUp = 0x0105;
inline constexpr unsigned kWmSysChar = 0x0106;
inline constexpr unsigned kWmSysDeadChar = 0x0107;
inline constexpr unsigned kWmKeyLast = 0x0108;
inline constexpr unsigned kWmImeStartComposition = 0x010D;
inline constexpr unsigned kWmTimer = 0x0113;
inline constexpr unsigned kWmHScroll = 0x0114;
inline constexpr unsigned kWmVScroll = 0x0115;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmAppCommand = 0x0319;
inline constexpr unsigned kWmUser = 0x0400;

// Registered messages get numbers from this range.
inline constexpr unsigned kFirstRegisteredMessage = 0xC000;
inline constexpr unsigned kLastRegisteredMessage = 0xFFFF;

// Activation states in the low word of WM_ACTIVATE's wParam.
inline constexpr unsigned kWaInactive = 0;
inline constexpr unsigned kWaActive = 1;
inline constexpr unsigned kWaClickActive = 2;

// Window styles.
inline constexpr unsigned kWsPopup = 0x80000000u;
inline constexpr unsigned kWsChild = 0x40000000u;
inline constexpr unsigned kWsVisible = 0x10000000u;
inline constexpr unsigned kWsClipChildren = 0x02000000u;

// "Default position or size" for CreateWindow.
inline constexpr int kUseDefault = static_cast<int>(0x80000000u);

// Class styles: redraw on horizontal and vertical size changes.
inline constexpr unsigned kCsHRedraw = 0x0002;
inline constexpr unsigned kCsVRedraw = 0x0001;

}  // namespace host
