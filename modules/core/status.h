#pragma once

// Status codes: every fallible operation answers a signed integer, 0 or a
// positive value on success and one of these negative values on failure.
// Where a failure must cross several frames (start-up stages, file readers,
// the script engine, deep parsing) the status is thrown as a plain int and
// caught again at the boundary of that code.

namespace velka {

inline constexpr int kStatusOk = 0;
inline constexpr int kStatusFailed = -1;
inline constexpr int kStatusOutOfMemory = -2;
inline constexpr int kStatusMissingArgument = -3;
inline constexpr int kStatusOutOfRange = -4;
inline constexpr int kStatusUnsupportedVersion = -5;
inline constexpr int kStatusCannotRead = -7;
inline constexpr int kStatusWriteFailed = -8;
inline constexpr int kStatusWrongState = -9;
inline constexpr int kStatusSoftAllocationFailure = -4097;

// Throws the status as an int; the boundary that catches it returns it.
[[noreturn]] void ThrowStatus(int status);

// The OrThrow twins are written with this: the status of the plain twin is
// thrown when it is a failure and handed back otherwise.
inline int ThrowIfFailed(int status) {
    if (status < 0) ThrowStatus(status);
    return status;
}

}  // namespace velka

// Evaluates a status expression once and returns it from the calling
// function when it is a failure.
#define VELKA_RETURN_IF_FAILED(expression)                 \
    do {                                                    \
        if (int velka_status_ = (expression); velka_status_ < 0) \
            return velka_status_;                           \
    } while (0)
