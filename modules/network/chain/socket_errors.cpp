/*
 * Failures of the platform socket and the host resolver become program error codes in two steps. A
 * failure kind or lookup code is first turned into a Winsock number, and the table then gives the
 * program code for that number. No state is kept between the steps. For example,
 * kSocketFailureRefused becomes WSAECONNREFUSED and then kErrorConnectionRefused.
 */
#include "network/chain/socket_errors.h"

#include "platform/network/socket_listener.h"
#include "platform/network/winsock_errors.h"

namespace velka {

namespace {

struct ErrorRow {
    int winsock_error;
    int program_error;
};

// The search runs from the top, so the first row wins if a number is listed twice. The last two
// rows map program codes to themselves: failure kind 1 and lookup code 1 already give
// kErrorLoopbackRefused, which must pass through the second step unchanged.
constexpr ErrorRow kProgramErrors[] = {
    {WSAEMFILE, kErrorNoBuffers},
    {WSAENOBUFS, kErrorNoBuffers},
    {WSAEWOULDBLOCK, kErrorWouldBlock},
    {WSAEINPROGRESS, kErrorWouldBlock},
    {WSAEPROTONOSUPPORT, kErrorUnsupportedAddress},
    {WSAEAFNOSUPPORT, kErrorUnsupportedAddress},
    {WSAEADDRNOTAVAIL, kErrorHostUnreachable},
    {WSAEHOSTUNREACH, kErrorHostUnreachable},
    {WSAENETDOWN, kErrorNetworkDown},
    {WSAENETUNREACH, kErrorNetworkUnreachable},
    {WSAENETRESET, kErrorConnectionLost},
    {WSAENOTCONN, kErrorConnectionLost},
    {WSAETIMEDOUT, kErrorConnectionLost},
    {WSAECONNABORTED, kErrorConnectionClosed},
    {WSAECONNRESET, kErrorConnectionClosed},
    {WSAESHUTDOWN, kErrorConnectionClosed},
    {10101, kErrorConnectionClosed},
    {WSAECONNREFUSED, kErrorConnectionRefused},
    {WSAHOST_NOT_FOUND, kErrorHostNotFound},
    {WSATRY_AGAIN, kErrorHostNotFound},
    {WSANO_DATA, kErrorHostNotFound},
    {WSANO_RECOVERY, kErrorLookupFailed},
    {kErrorProgramCode, kErrorProgramCode},
    {kErrorLoopbackRefused, kErrorLoopbackRefused},
};

}  // namespace

int WinsockErrorOfSocketFailure(int kind) {
    switch (kind) {
        case 0:
            return 0;
        case 1:
            return kErrorLoopbackRefused;
        case kSocketFailureWouldBlock:
            return WSAEWOULDBLOCK;
        case kSocketFailureRefused:
            return WSAECONNREFUSED;
        case kSocketFailureBadUse:
            return WSAECONNABORTED;
        case kSocketFailureTimedOut:
        case 8:
        case 9:
            return WSAETIMEDOUT;
        default:
            return WSAENETDOWN;
    }
}

int WinsockErrorOfLookupFailure(int code) {
    switch (code) {
        case 0:
            return 0;
        case 1:
            return kErrorLoopbackRefused;
        case 2:
            return WSAENETUNREACH;
        case 3:
            return WSAEHOSTDOWN;
        case 4:
        case 5:
            return WSAHOST_NOT_FOUND;
        case 6:
            return WSAETIMEDOUT;
        default:
            return WSAENETDOWN;
    }
}

int ProgramErrorOfWinsock(int winsock_error) {
    for (const ErrorRow& row : kProgramErrors)
        if (row.winsock_error == winsock_error) return row.program_error;
    // Input 0 has no row either, so a 0 here does not tell success from an unlisted number such as
    // WSAEHOSTDOWN, which lookup code 3 gives.
    return 0;
}

}  // namespace velka
