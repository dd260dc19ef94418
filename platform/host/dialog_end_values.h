#pragma once

namespace host {

// The values a dialog or a message box ends with: the button or command that
// closed it, or kEndFailed for a dialog that could not be set up.
inline constexpr int kEndFailed = -1;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace host
