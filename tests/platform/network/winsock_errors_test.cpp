/*
 * Checks the two steps that turn a system error into what a socket listener is told: errno values
 * or name lookup results become Winsock numbers, and Winsock numbers become failure codes.
 */
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>

#include "platform/network/socket_listener.h"
#include "platform/network/winsock_errors.h"

namespace {

using namespace velka;

TEST(WinsockErrors, SystemErrorsMapToWinsockNumbersAndFailureCodes) {
    // Each row is checked in both steps, with the expected Winsock number feeding the second.
    // EPIPE, for instance, must give WSAECONNRESET like ECONNRESET does, and that number gives
    // kSocketFailureBadUse.
    struct Case {
        int error;
        int winsock;
        int code;
    } cases[] = {
        {0, 0, 0},
        {EAGAIN, WSAEWOULDBLOCK, kSocketFailureWouldBlock},
        {EINPROGRESS, WSAEWOULDBLOCK, kSocketFailureWouldBlock},
        {ECONNREFUSED, WSAECONNREFUSED, kSocketFailureRefused},
        {EADDRINUSE, WSAEADDRINUSE, kSocketFailureBadUse},
        {ECONNRESET, WSAECONNRESET, kSocketFailureBadUse},
        {EPIPE, WSAECONNRESET, kSocketFailureBadUse},
        {EBADF, WSAENOTSOCK, kSocketFailureBadUse},
        {ECONNABORTED, WSAECONNABORTED, kSocketFailureAborted},
        {EINTR, WSAEINTR, kSocketFailureAborted},
        {ETIMEDOUT, WSAETIMEDOUT, kSocketFailureTimedOut},
        {EHOSTUNREACH, WSAEHOSTUNREACH, kSocketFailureTimedOut},
        {ENETDOWN, WSAENETDOWN, kSocketFailureOther},
        {ENOTCONN, WSAENOTCONN, kSocketFailureOther},
        {ESHUTDOWN, WSAESHUTDOWN, kSocketFailureOther},
        {ENOENT, WSAENETDOWN, kSocketFailureOther},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinsockErrorFromErrno(c.error), c.winsock) << c.error;
        EXPECT_EQ(SocketFailureCode(c.winsock), c.code) << c.winsock;
    }
    // The rows above do not reach these two numbers, as EINPROGRESS comes out as WSAEWOULDBLOCK,
    // so the second step is tested on them directly.
    EXPECT_EQ(SocketFailureCode(WSAEINPROGRESS), kSocketFailureWouldBlock);
    EXPECT_EQ(SocketFailureCode(WSAENETRESET), kSocketFailureOther);
}

TEST(WinsockErrors, LookupErrorsMapToWinsockNumbers) {
    EXPECT_EQ(WinsockErrorFromLookup(0, 0), 0);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_NONAME, 0), WSAHOST_NOT_FOUND);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_AGAIN, 0), WSATRY_AGAIN);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_FAIL, 0), WSANO_RECOVERY);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_NODATA, 0), WSANO_DATA);
    EXPECT_EQ(WinsockErrorFromLookup(EAI_MEMORY, 0), WSAENOBUFS);
    // EAI_SYSTEM says that the cause is in errno, so here the second argument decides the result.
    EXPECT_EQ(WinsockErrorFromLookup(EAI_SYSTEM, ECONNREFUSED), WSAECONNREFUSED);
}

}  // namespace
