#pragma once

namespace velka {

// The steps of writing and replacing a file at which tests make the storage
// fail, to prove that a full disk or a crash at any step leaves the old or
// the new file whole under the target's name.
enum class FileStep {
    kWrite,        // a DiskFile write
    kClose,        // closing a DiskFile stream
    kCommit,       // forcing a file's data to storage
    kCreateTemp,   // making a temporary file
    kKeepOld,      // keeping the replaced file under the temporary name
    kMoveNew,      // moving the new file onto the target's name
    kDeleteOld,    // deleting the kept old file
};

enum class FileFault {
    kNone,   // the step runs
    kFail,   // the step fails as on a full storage
    kCrash,  // the program stops before the step: nothing more is done
};

using FileFaultHook = FileFault (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);

// Asks the hook about a step; None when no hook is installed.
FileFault CheckFileStep(FileStep step);

}  // namespace velka
