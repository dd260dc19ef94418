#pragma once

namespace velka {

// Creates every missing folder along a device path: 0 when all exist
// afterwards, -1 for an empty path or a failure (folders this call created
// are removed again).
int MakeFolderPath(const char16_t* path);

}  // namespace velka
