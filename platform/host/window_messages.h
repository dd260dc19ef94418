#pragma once

// Window-message numbers and window styles. The numbers are the ones the
// platform code was written against (0x100 key down, 0x113 timer, ...).

#include "platform/host/host_types.h"

namespace host {

inline constexpr unsigned kWmNull = 0x0000;
inline constexpr unsigned kWmCreate = 0x0001;
inline constexpr unsigned kWmDestroy = 0x0002;
inline constexpr unsigned kWmActivate = 0x0006;
inline constexpr unsigned kWmSetFocus = 0x0007;
inline constexpr unsigned kWmKillFocus = 0x0008;
inline constexpr unsigned kWmPaint = 0x000F;
inline constexpr unsigned kWmMove = 0x0003;
inline constexpr unsigned kWmSize = 0x0005;
inline constexpr unsigned kWmClose = 0x0010;
inline constexpr unsigned kWmQuit = 0x0012;
inline constexpr unsigned kWmEraseBkgnd = 0x0014;
// wParam: the FontFace* an edit field draws with (null: the system font).
inline constexpr unsigned kWmSetFont = 0x0030;
inline constexpr unsigned kWmWindowPosChanged = 0x0047;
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
inline constexpr unsigned kWmImeEndComposition = 0x010E;
inline constexpr unsigned kWmImeComposition = 0x010F;
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmTimer = 0x0113;
inline constexpr unsigned kWmHScroll = 0x0114;
inline constexpr unsigned kWmVScroll = 0x0115;
inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmImeSetContext = 0x0281;
inline constexpr unsigned kWmImeControl = 0x0283;
inline constexpr unsigned kWmImeChar = 0x0286;
inline constexpr unsigned kWmHotKey = 0x0312;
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
inline constexpr unsigned kWsClipSiblings = 0x04000000u;
inline constexpr unsigned kWsClipChildren = 0x02000000u;
inline constexpr unsigned kWsCaption = 0x00C00000u;
inline constexpr unsigned kWsSizeBox = 0x00040000u;
inline constexpr unsigned kWsTabStop = 0x00010000u;

// Extended window styles.
inline constexpr unsigned kWsExDlgModalFrame = 0x00000001u;
inline constexpr unsigned kWsExTopmost = 0x00000008u;
inline constexpr unsigned kWsExToolWindow = 0x00000080u;
inline constexpr unsigned kWsExNoActivate = 0x08000000u;

// SetWindowPos: where a window goes in the stacking order, and what not to
// change.
inline WindowHandle const kHwndTop = nullptr;
inline WindowHandle const kHwndBottom = reinterpret_cast<WindowHandle>(1);
inline WindowHandle const kHwndTopmost = reinterpret_cast<WindowHandle>(-1);
inline WindowHandle const kHwndNoTopmost = reinterpret_cast<WindowHandle>(-2);
inline constexpr unsigned kSwpNoSize = 0x0001;
inline constexpr unsigned kSwpNoMove = 0x0002;
inline constexpr unsigned kSwpNoZOrder = 0x0004;
inline constexpr unsigned kSwpNoActivate = 0x0010;
inline constexpr unsigned kSwpFrameChanged = 0x0020;
inline constexpr unsigned kSwpShowWindow = 0x0040;
inline constexpr unsigned kSwpHideWindow = 0x0080;

// What a WM_IME_COMPOSITION's lParam says has changed.
inline constexpr unsigned kGcsCompStr = 0x0008;
inline constexpr unsigned kGcsCompAttr = 0x0010;
inline constexpr unsigned kGcsCursorPos = 0x0080;
inline constexpr unsigned kGcsResultStr = 0x0800;

// RedrawWindow and ScrollWindowEx flags.
inline constexpr unsigned kRdwInvalidate = 0x0001;
inline constexpr unsigned kRdwAllChildren = 0x0080;
inline constexpr unsigned kRdwUpdateNow = 0x0100;
inline constexpr unsigned kSwScrollChildren = 0x0001;
inline constexpr unsigned kSwInvalidate = 0x0002;

// "Default position or size" for CreateWindow.
inline constexpr int kUseDefault = static_cast<int>(0x80000000u);

// Class styles: redraw on horizontal and vertical size changes.
inline constexpr unsigned kCsHRedraw = 0x0002;
inline constexpr unsigned kCsVRedraw = 0x0001;

}  // namespace host
