#pragma once

namespace velka {

// The steps of writing and replacing a file at which tests make the storage
// fail, to prove that a full disk or a crash at any step leaves the old or
// the new file whole under the target's name.
enum class FileStep {
    Write,        // a DiskFile write
    Close,        // closing a DiskFile stream
    Commit,       // forcing a file's data to storage
    CreateTemp,   // making a temporary file
    KeepOld,      // keeping the replaced file under the temporary name
    MoveNew,      // moving the new file onto the target's name
    DeleteOld,    // deleting the kept old file
};

enum class FileFault {
    None,   // the step runs
    Fail,   // the step fails as on a full storage
    Crash,  // the program stops before the step: nothing more is done
};

using FileFaultHook = FileFault (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);

// Asks the hook about a step; None when no hook is installed.
FileFault CheckFileStep(FileStep step);

}  // namespace velka
