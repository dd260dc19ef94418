#pragma once

namespace velka {

class AbstractFile;

// A new file object of the same type with the other's state copied (type 0
// gives a DiskFile, 1 a MemoryFile; another type throws -4). The caller owns
// it.
AbstractFile* CloneFileObject(const AbstractFile& file);

// Closes a file when open, then deletes it from storage; nothing for null.
void DiscardFile(AbstractFile* file);

}  // namespace velka
