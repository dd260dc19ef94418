/*
 * Translates errno values and getaddrinfo results into Winsock numbers through a fixed table and a
 * switch, keeping no state between calls. Lookup results have their own cases, and a lookup that
 * failed with a system error goes on through the errno table.
 */
#include "platform/network/winsock_errors.h"

#include <netdb.h>

#include <cerrno>

namespace velka {

namespace {

// One errno value and its Winsock number. Several errno values may share a number, as EMFILE and
// ENFILE do, so a row can't be used to get the errno back.
struct ErrnoRow {
    int error;
    int winsock;
};

// EINPROGRESS of a non-blocking connect is what Winsock reports as
// WSAEWOULDBLOCK; EPIPE is a send on a connection the peer reset.
constexpr ErrnoRow kErrnoTable[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAENOTSOCK},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

}  // namespace

int WinsockErrorFromErrno(int error) {
    if (error == 0) return 0;
    for (const ErrnoRow& row : kErrnoTable)
        if (row.error == error) return row.winsock;
    // A real ENETDOWN gives this number too, so callers can't tell it from an errno without a row.
    return WSAENETDOWN;
}

int WinsockErrorFromLookup(int lookup_error, int error) {
    switch (lookup_error) {
        case 0:
            return 0;
        case EAI_NONAME:
            return WSAHOST_NOT_FOUND;
        case EAI_AGAIN:
            return WSATRY_AGAIN;
        case EAI_FAIL:
            return WSANO_RECOVERY;
        case EAI_NODATA:
        case EAI_ADDRFAMILY:
            return WSANO_DATA;
        case EAI_FAMILY:
            return WSAEAFNOSUPPORT;
        case EAI_SERVICE:
            return WSATYPE_NOT_FOUND;
        case EAI_BADFLAGS:
            return WSAEINVAL;
        case EAI_MEMORY:
            return WSAENOBUFS;
        // Only this case reads the second argument: EAI_SYSTEM with ECONNREFUSED gives
        // WSAECONNREFUSED.
        case EAI_SYSTEM:
            return WinsockErrorFromErrno(error);
        // Unlisted lookup codes still become a nonzero error, so they can't pass for success.
        default:
            return WSANO_RECOVERY;
    }
}

}  // namespace velka
