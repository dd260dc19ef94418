#pragma once

namespace velka {

// Answers of the host's property reads.
enum GetResult : int {
    kGetNotFound = 0,
    kGetFound = 1,
    kGetSuspend = 2,
    kGetSecurityError = 3,
    kGetNoMemory = 4,
    kGetException = 5,
};

// Answers of the host's property writes.
enum PutResult : int {
    kPutDone = 0,
    kPutNotHandled = 1,
    kPutNeedsString = 2,
    kPutNeedsNumber = 3,
    kPutNeedsBoolean = 4,
    kPutSecurityError = 5,
    kPutNoMemory = 6,
    kPutAbandoned = 7,
    kPutYield = 8,
    kPutSuspend = 9,
    kPutException = 10,
};

// Bits of the word answered by the host's Call and Construct.
enum CallFlags : unsigned {
    kCallValue = 0x01,
    kCallYield = 0x02,
    kCallTerminate = 0x04,
    kCallNoMemory = 0x08,
    kCallSuspend = 0x10,
    kCallContinue = 0x20,
    kCallSecurityError = 0x40,
    kCallException = 0x80,
};

}  // namespace velka
