#pragma once

namespace velka {

class DiskFile;

// Copies the file at the source's path to the destination's path. 0 on
// success; 1 on failure, with the system's error code (errno) in error when
// asked. With fail_if_exists an existing destination is a failure.
int CopyDiskFile(DiskFile* destination, DiskFile* source, bool fail_if_exists, int* error);

}  // namespace velka
