#pragma once

namespace velka {

// What a run of an execution context ended with.
enum class RunStatus : int {
    kPending = 0,    // the budget ran out: run it again
    kUndefined = 1,  // finished; the completion value is undefined
    kValue = 2,      // finished with a completion value
    kFailed = 3,     // ended by an error (reported unless the host handles exceptions)
    kNoMemory = 4,
    kSuspended = 5,  // a host call suspended the script
    kYielded = 6,    // only inside the slice loop; answered as kPending
    kException = 7,  // an uncaught exception the host handles
};

}  // namespace velka
