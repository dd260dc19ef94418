#pragma once

namespace velka {

// Core messages that the widget toolkit posts to itself on the global
// dispatcher: close a popup later, report a drop-down's change later, and
// free the widgets waiting for deletion.
inline constexpr unsigned MSG_CLOSE_POPUP = 0x820B;
inline constexpr unsigned MSG_NOTIFY_CHANGE = 0x820C;
inline constexpr unsigned MSG_FREE_WIDGETS = 0x820E;

}  // namespace velka
