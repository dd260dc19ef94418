#pragma once

namespace velka {

// Makes a new file of a folder take the name of the file it replaces, with a
// free temporary name to keep the old file under meanwhile. The old file is
// kept under the temporary name, the new file moves onto the target's name
// in one step (so the target's name always reaches the old or the new file
// whole, also after a crash), then the kept old file is deleted. Answers 0;
// -1 for a missing or empty name or a failed step (after a failed move the
// kept name is given up again and the target stays the old file); 0 without
// doing anything when the paths would reach 1024 characters. A new file with
// the target's very content is only deleted: the target is not touched.
[[nodiscard]] int ReplaceFileSafely(const char16_t* folder_path, const char16_t* target_name,
                                    const char16_t* new_name, const char16_t* temp_name);

}  // namespace velka
