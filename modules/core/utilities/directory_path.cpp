/*
 * Creates the missing folders of a path from the outside in, working on a private copy.
 * CreateDirectoryPath ends the copy in a backslash and records where each component ends; the
 * recursive worker cuts the copy at one such place, makes or checks that folder and goes one level
 * deeper. When a deeper level fails, each level removes the folder it made on the way back,
 * innermost first.
 */
#include "core/utilities/directory_path.h"

#include <cstring>

#include "core/allocation.h"
#include "core/status.h"
#include "core/text/text_allocation.h"
#include "core/text/text_length.h"
#include "platform/clib/file_access.h"

namespace velka {

bool IsFolderPath(const char16_t* path) {
    clib::FileStatus status{};
    return clib::uni_stat(path, &status) == 0 && (status.mode & clib::kStatusModeDirectory) != 0;
}

bool CreateDirectoryRecursive(char16_t* path, const int* ends, int count, int level) {
    // The path is cut here only for the calls on this folder; the character must be back before
    // the recursion, which needs the longer path.
    char16_t* end = path + ends[level];
    char16_t saved = *end;
    *end = 0;
    bool created = false;
    bool ok = true;
    if (clib::uni_access(path, 0) != 0) {
        ok = clib::uni_mkdir(path) == 0;
        created = ok;
    } else {
        // A file of that name is in the way: no folder stands there.
        ok = IsFolderPath(path);
    }
    *end = saved;
    if (!ok) return false;
    if (level + 1 < count && !CreateDirectoryRecursive(path, ends, count, level + 1)) {
        // Folders that existed before the call are left alone.
        if (created) {
            *end = 0;
            clib::uni_rmdir(path);
            *end = saved;
        }
        return false;
    }
    return true;
}

int CreateDirectoryPath(const char16_t* path) {
    int length = UniLength(path);
    if (!length) return kStatusFailed;
    // A copy that ends in a backslash, so that every component ends in one.
    char16_t* copy = TryAllocateArray<char16_t>(static_cast<std::size_t>(length) + 2);
    int* ends = TryAllocateArray<int>(static_cast<std::size_t>(length) + 1);
    if (!copy || !ends) {
        Deallocate(copy);
        Deallocate(ends);
        return kStatusOutOfMemory;
    }
    std::memcpy(copy, path, static_cast<std::size_t>(length) * sizeof(char16_t));
    // The two extra units of the allocation hold this backslash and the terminator.
    if (copy[length - 1] != u'\\') copy[length++] = u'\\';
    copy[length] = 0;
    int count = 0;
    // A leading backslash belongs to the first component.
    for (int i = 1; i < length; ++i) {
        // Of several backslashes in a row only the first ends a component: "a\\b\" has its ends at
        // 1 and 4.
        if (copy[i] == u'\\' && copy[i - 1] != u'\\') ends[count++] = i;
    }
    // A path of backslashes alone has no component, and the worker must not be called then, as it
    // reads ends[0] at once.
    bool ok = count > 0 && CreateDirectoryRecursive(copy, ends, count, 0);
    Deallocate(copy);
    Deallocate(ends);
    return ok ? kStatusOk : kStatusFailed;
}

}  // namespace velka
