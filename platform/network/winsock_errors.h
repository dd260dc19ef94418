#pragma once

namespace velka {

// The network layer speaks the Winsock error numbers (they reach listeners,
// logs and the protocol chain's error pages unchanged), so the system's errno
// and lookup errors are translated into them here.
#define VELKA_WINSOCK_ERRORS(X)             \
    X(WSAEINTR, 10004)                      \
    X(WSAEBADF, 10009)                      \
    X(WSAEACCES, 10013)                     \
    X(WSAEFAULT, 10014)                     \
    X(WSAEINVAL, 10022)                     \
    X(WSAEMFILE, 10024)                     \
    X(WSAEWOULDBLOCK, 10035)                \
    X(WSAEINPROGRESS, 10036)                \
    X(WSAEALREADY, 10037)                   \
    X(WSAENOTSOCK, 10038)                   \
    X(WSAEDESTADDRREQ, 10039)               \
    X(WSAEMSGSIZE, 10040)                   \
    X(WSAEPROTOTYPE, 10041)                 \
    X(WSAENOPROTOOPT, 10042)                \
    X(WSAEPROTONOSUPPORT, 10043)            \
    X(WSAEOPNOTSUPP, 10045)                 \
    X(WSAEAFNOSUPPORT, 10047)               \
    X(WSAEADDRINUSE, 10048)                 \
    X(WSAEADDRNOTAVAIL, 10049)              \
    X(WSAENETDOWN, 10050)                   \
    X(WSAENETUNREACH, 10051)                \
    X(WSAENETRESET, 10052)                  \
    X(WSAECONNABORTED, 10053)               \
    X(WSAECONNRESET, 10054)                 \
    X(WSAENOBUFS, 10055)                    \
    X(WSAEISCONN, 10056)                    \
    X(WSAENOTCONN, 10057)                   \
    X(WSAESHUTDOWN, 10058)                  \
    X(WSAETIMEDOUT, 10060)                  \
    X(WSAECONNREFUSED, 10061)               \
    X(WSAEHOSTDOWN, 10064)                  \
    X(WSAEHOSTUNREACH, 10065)               \
    X(WSANOTINITIALISED, 10093)             \
    X(WSASERVICE_NOT_FOUND, 10108)          \
    X(WSATYPE_NOT_FOUND, 10109)             \
    X(WSAHOST_NOT_FOUND, 11001)             \
    X(WSATRY_AGAIN, 11002)                  \
    X(WSANO_RECOVERY, 11003)                \
    X(WSANO_DATA, 11004)

#define VELKA_DEFINE_WINSOCK_ERROR(name, value) inline constexpr int name = value;
VELKA_WINSOCK_ERRORS(VELKA_DEFINE_WINSOCK_ERROR)
#undef VELKA_DEFINE_WINSOCK_ERROR

// The Winsock number of a system errno value; 0 for 0. Values without a
// Winsock twin become WSAENETDOWN, which the sockets report as "other failure".
int WinsockErrorFromErrno(int error);

// The Winsock number of a getaddrinfo result (EAI_SYSTEM takes the errno
// given alongside).
int WinsockErrorFromLookup(int lookup_error, int error);

}  // namespace velka
