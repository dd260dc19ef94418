/*
 * Copies and disposes of file objects through their abstract interface, using GetType to pick the
 * concrete class.
 */
#include "core/files/file_objects.h"

#include <memory>

#include "core/files/disk_file.h"
#include "core/files/memory_file.h"
#include "core/status.h"

namespace velka {

AbstractFile* CloneFileObject(const AbstractFile& file) {
    std::unique_ptr<AbstractFile> copy;
    switch (file.GetType()) {
    case kFileTypeDisk: copy = std::make_unique<DiskFile>(); break;
    case kFileTypeMemory: copy = std::make_unique<MemoryFile>(); break;
    default: ThrowStatus(kStatusOutOfRange);
    }
    // The unique_ptr still owns the copy here, so a throw from CopyFrom frees the half-made
    // object.
    copy->CopyFrom(file);
    return copy.release();
}

void DiscardFile(AbstractFile* file) {
    if (!file) return;
    if (file->IsOpen()) file->Close();
    if (file->GetType() == kFileTypeDisk) static_cast<DiskFile*>(file)->Delete();
}

}  // namespace velka
