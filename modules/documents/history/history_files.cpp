/*
 * Ties the page history and the typed-URL history to their files and to the life of the program.
 * StartHistories makes both but reads back only the page history; clearing and shutting down both
 * end up in SaveHistories for the writing. Without a preference store, nothing is made or written
 * here.
 */
#include "documents/history/history_files.h"

#include <new>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/files/safe_file_writer.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "documents/history/global_history.h"
#include "documents/history/typed_url_history.h"

namespace velka {

namespace {

// Writes through a temporary file that replaces the target only when
// every write went well, so that a failed write never leaves half a file.
template <typename WriteTo>
void WriteSafely(const DiskFile& target, int kind, WriteTo write_to) {
    if (!target.PathNamesFile()) return;
    try {
        DiskFile file;
        file.CopyState(target);
        SafeFileWriter writer(&file);
        DiskFile* temp = writer.GetFile(kind, 0);
        if (!temp) return;
        bool written = write_to(*temp);
        // Closed before Finish puts the temporary file in place, and after a failed write too.
        temp->Close();
        if (written) (void)writer.Finish();
    } catch (int status) {
        // A thrown status ends here as a report, so SaveHistories still goes on to the other file
        // and ShutDownHistories to its deletes.
        MemoryManager::ReportStatus(status);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
    }
}

void ReadGlobalHistory(const DiskFile& source) {
    if (!source.PathNamesFile()) return;
    DiskFile file;
    file.CopyState(source);
    if (file.Open(kFileKindData, kFileModeRead, 0, 0) < 0) return;
    int status = GlobalPageHistory->Read(file);
    // The status is held until the file is closed, because ThrowIfFailed may leave by an
    // exception.
    file.Close();
    ThrowIfFailed(status);
}

}  // namespace

void StartHistories() {
    if (!GlobalPreferenceStore) return;
    const HistoryPrefs& prefs = GlobalPreferenceStore->GetHistoryPrefs();
    // Each history is made only while its pointer is null, so a second call does not read the file
    // into the list again.
    if (!GlobalPageHistory) {
        GlobalPageHistory = new (std::nothrow) GlobalHistory(GlobalPreferenceStore->GetMaxGlobalHistoryLines());
        if (!GlobalPageHistory) ThrowStatus(kStatusOutOfMemory);
        ReadGlobalHistory(prefs.global_history_file);
        // Registered after the reading, so that the URL layer is not given a history that is still
        // being filled.
        SetGlobalHistoryPort(GlobalPageHistory);
    }
    if (!GlobalTypedUrlHistory)
        GlobalTypedUrlHistory = TypedUrlHistory::CreateOrThrow(GlobalPreferenceStore->GetMaxDirectHistoryLines());
}

void SaveHistories() {
    if (!GlobalPreferenceStore) return;
    const HistoryPrefs& prefs = GlobalPreferenceStore->GetHistoryPrefs();
    if (GlobalPageHistory)
        WriteSafely(prefs.global_history_file, kFileKindData,
                    [](DiskFile& file) { return GlobalPageHistory->Write(file); });
    if (GlobalTypedUrlHistory)
        WriteSafely(prefs.direct_history_file, kFileKindIni,
                    [](DiskFile& file) { return GlobalTypedUrlHistory->Save(file); });
}

void ClearHistories() {
    if (GlobalPageHistory) GlobalPageHistory->RemoveAll();
    if (GlobalTypedUrlHistory) GlobalTypedUrlHistory->Clear();
    SaveHistories();
}

void AddTypedUrl(const char16_t* url) {
    if (GlobalTypedUrlHistory) GlobalTypedUrlHistory->Add(url);
}

void ShutDownHistories() {
    // Saving comes first, as it needs the histories that are deleted below.
    SaveHistories();
    // The port is withdrawn before the delete, or the URL layer would be left with a pointer to a
    // freed history.
    if (GlobalPageHistory) SetGlobalHistoryPort(nullptr);
    delete GlobalPageHistory;
    GlobalPageHistory = nullptr;
    delete GlobalTypedUrlHistory;
    GlobalTypedUrlHistory = nullptr;
}

}  // namespace velka
