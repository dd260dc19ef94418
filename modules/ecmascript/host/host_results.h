#pragma once

namespace velka {

// Answers of the host's property reads.
enum GetResult : int {
    GetNotFound = 0,
    GetFound = 1,
    GetSuspend = 2,
    GetSecurityError = 3,
    GetNoMemory = 4,
    GetException = 5,
};

// Answers of the host's property writes.
enum PutResult : int {
    PutDone = 0,
    PutNotHandled = 1,
    PutNeedsString = 2,
    PutNeedsNumber = 3,
    PutNeedsBoolean = 4,
    PutSecurityError = 5,
    PutNoMemory = 6,
    PutAbandoned = 7,
    PutYield = 8,
    PutSuspend = 9,
    PutException = 10,
};

// Bits of the word answered by the host's Call and Construct.
enum CallFlags : unsigned {
    CallValue = 0x01,
    CallYield = 0x02,
    CallTerminate = 0x04,
    CallNoMemory = 0x08,
    CallSuspend = 0x10,
    CallContinue = 0x20,
    CallSecurityError = 0x40,
    CallException = 0x80,
};

}  // namespace velka
