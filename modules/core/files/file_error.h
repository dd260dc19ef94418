#pragma once

namespace velka {

// The last-error codes a file object keeps; 0 after every successful call.
// Codes 7, 13, 16, 18 and 19 are never produced.
enum FileError : int {
    kFileErrorNone = 0,
    kFileErrorCannotOpen = 1,      // cannot open, empty path, missing, delete or move failed
    kFileErrorBadArgument = 2,     // bad mode, flags or origin; call the mode forbids; no name
    kFileErrorEndOfFile = 3,       // a read found the end; a flush failed
    kFileErrorNameExists = 4,      // the new name of a rename exists
    kFileErrorStorageFull = 5,     // a write failed for lack of room
    kFileErrorAlreadyOpen = 6,
    kFileErrorReadFailed = 8,
    kFileErrorWriteFailed = 9,
    kFileErrorSeekFailed = 10,
    kFileErrorSeekWrongSide = 11,  // negative from the start, positive from the end
    kFileErrorNotOpen = 12,
    kFileErrorPathTooLong = 14,
    kFileErrorNoFileObject = 15,
    kFileErrorAccessDenied = 17,
    kFileErrorCloseFailed = 20,
};

// Open modes and the stream mode each opens with.
enum FileMode : int {
    kFileModeClosed = 0,
    kFileModeRead = 1,         // "r"
    kFileModeWrite = 2,        // "w"
    kFileModeReadWrite = 3,    // "r+"
    kFileModeAppend = 4,       // "a"
    kFileModeReadAppend = 5,   // "a+"
    kFileModeReadCreate = 6,   // "w+"
};

// Origins of AbstractFile::Seek.
enum SeekOrigin : int {
    kSeekFromStart = 0,
    kSeekFromEnd = 1,
    kSeekFromCurrent = 2,
};

// The types GetType answers.
enum FileType : int {
    kFileTypeDisk = 0,
    kFileTypeMemory = 1,
};

}  // namespace velka
