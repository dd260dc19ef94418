/*
 * Reserves a new name in a folder, then opens a file object on it for writing. Failures leave as
 * thrown statuses, and the object passes to the caller only after the open succeeded.
 */
#include "core/files/temp_file.h"

#include <cerrno>
#include <memory>
#include <string>

#include "core/files/disk_file.h"
#include "core/files/file_fault_injection.h"
#include "core/files/file_kind.h"
#include "core/status.h"
#include "platform/clib/file_access.h"
#include "platform/clib/temp_file_name.h"

namespace velka {

DiskFile* CreateTempFile(const Folder& folder, int kind, int text_flag) {
    // Made before the name is reserved, so that a failed allocation here leaves no file behind.
    auto file = std::make_unique<DiskFile>();
    const char16_t* kind_text = GetFileKindText(kind);
    std::u16string_view text = kind_text;
    const char16_t* prefix = text.size() > 4 && text[0] == u'.' ? kind_text + 1 : u"vkr";

    std::u16string path;
    // An injected fault of either kind acts like full storage and skips the reservation.
    int error = CheckFileStep(FileStep::kCreateTemp) != FileFault::kNone ? ENOSPC : 0;
    if (!error) error = clib::MakeTempFileName(folder.GetPath().Text(), prefix, path);
    if (error) ThrowStatus(error == ENOMEM ? kStatusOutOfMemory : error == ENOSPC ? kStatusWriteFailed : kStatusFailed);

    try {
        file->SetPath(path.c_str());
        ThrowIfFailed(file->Open(kind, kFileModeWrite, 3, text_flag));
    } catch (int) {
        // The reserved name is given up again.
        clib::uni_remove(path.c_str());
        // Rethrown unchanged; the unique_ptr deletes the file object on the way out.
        throw;
    }
    return file.release();
}

}  // namespace velka
