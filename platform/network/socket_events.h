#pragma once

#include <cstdint>

namespace velka {

// Network-event bits of a socket registration (the Winsock event-selection
// bits).
inline constexpr unsigned kSocketEventRead = 1;
inline constexpr unsigned kSocketEventWrite = 2;
inline constexpr unsigned kSocketEventOutOfBand = 4;
inline constexpr unsigned kSocketEventAccept = 8;
inline constexpr unsigned kSocketEventConnect = 16;
inline constexpr unsigned kSocketEventClose = 32;

// The masks the sockets register with.
inline constexpr unsigned kSocketDataMask = kSocketEventRead | kSocketEventWrite | kSocketEventClose;  // 35
inline constexpr unsigned kSocketConnectMask = kSocketEventConnect;                                    // 16
inline constexpr unsigned kSocketAcceptMask = kSocketEventAccept;                                      // 8

// The second parameter of a socket event message: bit low, error high.
inline constexpr std::intptr_t SocketEventParameter(unsigned bit, int error) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(error) << 16) | (bit & 0xFFFF));
}
inline constexpr unsigned SocketEventBit(std::intptr_t second) {
    return static_cast<unsigned>(second) & 0xFFFF;
}
inline constexpr int SocketEventError(std::intptr_t second) {
    return static_cast<int>((static_cast<std::uint32_t>(second) >> 16) & 0xFFFF);
}

}  // namespace velka
