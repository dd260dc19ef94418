#pragma once

namespace velka {

// Core messages that the documents and windows post to themselves.
inline constexpr unsigned MSG_HAND_OFF_COMPLETE = 0x8008;
inline constexpr unsigned MSG_INLINE_COUNTS_CHANGED = 0x8025;
inline constexpr unsigned MSG_INLINE_BYTES_CHANGED = 0x8026;
inline constexpr unsigned MSG_REFRESH_DUE = 0x8186;
inline constexpr unsigned MSG_MARK_URL_VISITED = 0x8228;
inline constexpr unsigned MSG_REFLOW = 0x8790;
inline constexpr unsigned MSG_REFORMAT = 0x8791;
inline constexpr unsigned MSG_SET_SCALE = 0x8903;
inline constexpr unsigned MSG_LOADING_STARTED = 0x8BAD;
inline constexpr unsigned MSG_LOADING_FINISHED = 0x8BAE;

}  // namespace velka
