#pragma once

namespace velka {

// Statuses a host access throws that become script exceptions; other
// statuses from kHostStatusLowest to kHostStatusTooLarge end the script.
inline constexpr int kHostStatusLowest = -4096;
inline constexpr int kHostStatusTooLarge = -4003;
inline constexpr int kHostStatusException = -4002;
inline constexpr int kHostStatusExceptionAgain = -4001;
inline constexpr int kHostStatusSyntaxError = -4000;
inline constexpr int kHostStatusSecurityRead = -3999;
inline constexpr int kHostStatusSecurityWrite = -3998;
inline constexpr int kHostStatusSecurityDelete = -3997;

inline bool IsHostStatus(int status) {
    return status >= kHostStatusLowest && status <= kHostStatusSecurityDelete;
}

}  // namespace velka
