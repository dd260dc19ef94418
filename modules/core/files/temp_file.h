#pragma once

namespace velka {

class DiskFile;
class Folder;

// A new temporary file in a folder, open for writing (mode 2, open flags 3,
// the text flag given). The name is made and reserved by the system with a
// prefix from the kind: the kind's text from its first letter when it is a
// dot and more than three characters ("htm" for ".html"), else "vkr" (also
// for ".adr" and ".ini").
// Throws -2 when out of memory, -8 when the storage is full, else -1; the
// caller owns the file.
DiskFile* CreateTempFile(const Folder& folder, int kind, int text_flag);

}  // namespace velka
