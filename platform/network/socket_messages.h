#pragma once

namespace velka {

// Core messages of the sockets: the first parameter is the socket handle;
// for the three event messages the second holds the event bit in its low 16
// bits and the Winsock error of that event in its high 16 bits.
inline constexpr unsigned MSG_SOCKET_EVENT = 0x8170;
inline constexpr unsigned MSG_SOCKET_CONNECT_EVENT = 0x8171;
inline constexpr unsigned MSG_SOCKET_ACCEPT_EVENT = 0x8174;
inline constexpr unsigned MSG_SOCKET_CLOSE_CHECK = 0x8176;

}  // namespace velka
