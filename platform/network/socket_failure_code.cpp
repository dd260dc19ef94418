/*
 * Translates Winsock errors into the small set of listener failure codes by a linear search
 * through one constant table.
 */
#include "platform/network/socket_listener.h"
#include "platform/network/winsock_errors.h"

namespace velka {

namespace {

struct FailureRow {
    int winsock_error;
    int code;
};

// Several errors share one code, so the mapping cannot be reversed. Each error has a single row;
// with duplicates the first would win.
constexpr FailureRow kFailureTable[] = {
    {WSAEWOULDBLOCK, kSocketFailureWouldBlock}, {WSAEINPROGRESS, kSocketFailureWouldBlock},
    {WSAECONNREFUSED, kSocketFailureRefused},   {WSAEACCES, kSocketFailureBadUse},
    {WSAEFAULT, kSocketFailureBadUse},          {WSAEINVAL, kSocketFailureBadUse},
    {WSAEALREADY, kSocketFailureBadUse},        {WSAENOTSOCK, kSocketFailureBadUse},
    {WSAEAFNOSUPPORT, kSocketFailureBadUse},    {WSAEADDRINUSE, kSocketFailureBadUse},
    {WSAEADDRNOTAVAIL, kSocketFailureBadUse},   {WSAECONNRESET, kSocketFailureBadUse},
    {WSAENOBUFS, kSocketFailureBadUse},         {WSAEISCONN, kSocketFailureBadUse},
    {WSANOTINITIALISED, kSocketFailureBadUse},  {WSAEINTR, kSocketFailureAborted},
    {WSAECONNABORTED, kSocketFailureAborted},   {WSAETIMEDOUT, kSocketFailureTimedOut},
    {WSAEHOSTUNREACH, kSocketFailureTimedOut},
};

}  // namespace

int SocketFailureCode(int winsock_error) {
    if (winsock_error == 0) return 0;
    for (const FailureRow& row : kFailureTable)
        if (row.winsock_error == winsock_error) return row.code;
    // An error without a row, such as WSAENETDOWN, still gives a nonzero code, so a failure cannot
    // pass for success.
    return kSocketFailureOther;
}

}  // namespace velka
