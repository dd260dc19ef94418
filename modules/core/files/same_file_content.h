#pragma once

namespace velka {

// Whether both files (device paths) can be read and hold the same bytes.
// Lets a writer leave a file alone when what it would write is there
// already.
[[nodiscard]] bool HaveSameContent(const char16_t* first_path, const char16_t* second_path);

}  // namespace velka
