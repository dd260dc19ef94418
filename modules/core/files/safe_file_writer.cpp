#include "core/files/safe_file_writer.h"

#include "core/files/disk_file.h"
#include "core/files/temp_file.h"
#include "core/status.h"

namespace velka {

SafeFileWriter::SafeFileWriter(AbstractFile* target) {
    if (target && target->GetType() == kFileTypeDisk) target_ = static_cast<DiskFile*>(target);
}

SafeFileWriter::~SafeFileWriter() {
    if (temp_) DiscardTemp();
}

DiskFile* SafeFileWriter::GetFile(int kind, int text_flag) {
    if (temp_) return temp_;
    if (!target_) ThrowStatus(kStatusMissingArgument);
    if (target_->IsOpen()) ThrowStatus(kStatusWrongState);
    Folder folder;
    target_->GetFolderOf(folder);
    temp_ = CreateTempFile(folder, kind, text_flag);
    return temp_;
}

void SafeFileWriter::DiscardTemp() {
    if (temp_->IsOpen()) temp_->Close();
    temp_->Delete();
    delete temp_;
    temp_ = nullptr;
}

int SafeFileWriter::Finish() {
    if (!temp_) return kStatusFailed;
    // A failed write also counts when a later close succeeded and cleared
    // the last error: half-written content never replaces the target.
    if (temp_->GetLastError() != kFileErrorNone || temp_->HasWriteFailed() || temp_->IsOpen() || !target_ ||
        target_->IsOpen()) {
        DiscardTemp();
        return kStatusFailed;
    }
    int status = target_->ReplaceWith(*temp_);
    // A replacement that failed leaves the temporary file behind; it holds
    // nothing the target needs.
    if (status < 0) temp_->Delete();
    delete temp_;
    temp_ = nullptr;
    return status;
}

}  // namespace velka
