#pragma once

namespace velka {

// Program error codes (language-string ids) of the socket layer.
inline constexpr int kErrorConnectionClosed = 32864;
inline constexpr int kErrorNetworkDown = 32865;
inline constexpr int kErrorWouldBlock = 32866;
inline constexpr int kErrorNoBuffers = 32867;
inline constexpr int kErrorGeneral = 32868;
inline constexpr int kErrorConnectionLost = 32869;
inline constexpr int kErrorHostNotFound = 32871;
inline constexpr int kErrorHostUnreachable = 32872;
inline constexpr int kErrorConnectionRefused = 32873;
inline constexpr int kErrorNetworkUnreachable = 32881;
inline constexpr int kErrorUnsupportedAddress = 32882;
inline constexpr int kErrorLookupFailed = 32883;
inline constexpr int kErrorBadNumericHost = 32832;
inline constexpr int kErrorLoopbackRefused = 33366;
inline constexpr int kErrorProgramCode = 33053;

// The Winsock number of a platform socket's failure kind and of a host
// resolver's failure code (0 for 0).
int WinsockErrorOfSocketFailure(int kind);
int WinsockErrorOfLookupFailure(int code);
// The program error code of a Winsock number; 0 when the number has no row
// of its own (the caller reports it and uses kErrorGeneral).
int ProgramErrorOfWinsock(int winsock_error);

}  // namespace velka
