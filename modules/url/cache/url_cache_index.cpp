// The files that carry the URL manager's knowledge from one run to the next:
// the cache index "dcache4.url" in the cache folder (the URLs whose content
// lies in the disk cache, with their loading details) and the visited-links
// file "vlink4.dat" in the data folder.
#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/files/disk_file.h"
#include "core/files/file_kind.h"
#include "core/prefs/preference_store.h"
#include "core/records/record_file.h"
#include "core/records/tagged_record.h"
#include "core/status.h"
#include "core/text/byte_string.h"
#include "core/text/ascii.h"
#include "url/cache/cache_store.h"
#include "url/cache/folder_path.h"
#include "url/loading/directory_lister.h"
#include "url/loading/url_load_state.h"
#include "url/records/url_manager.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/records/url_record_table.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// Restores cached and visited URLs at start and writes them back, both periodically and in a
// closing pass. Reading checks each index entry against a scan of the cache folder. An entry whose
// content is confirmed goes into cache_table_, one that lost its content goes into url_table_, and
// scanned files that no entry claimed are queued for deletion. Writing fills a file under its
// ".new" name and then commits it. The periodic pass leaves content in place, while
// WriteCacheIndex drops the content it handles, so it suits only the end of a run.
constexpr char16_t kIndexName[] = u"dcache4.url";
constexpr char16_t kNewIndexName[] = u"dcache4.new";
constexpr char16_t kOldIndexName[] = u"dcache4.old";
constexpr char16_t kVisitedName[] = u"vlink4.dat";
constexpr char16_t kNewVisitedName[] = u"vlink4.new";
constexpr char16_t kOldVisitedName[] = u"vlink4.old";
constexpr std::uint32_t kApplicationVersion = 0x20000;
constexpr std::uint32_t kUrlEntryTag = 1;
constexpr std::uint32_t kVisitedEntryTag = 2;
constexpr std::uint32_t kCounterTag = 64;
// The counter payload must be exactly this long; ReadCacheIndex ignores one of any other length.
constexpr std::uint32_t kCounterLength = 5;
// The URL table keeps at most this many records nobody else holds.
constexpr std::uint32_t kKeptUnusedRecords = 50;

// Gives an empty string when there is no preference store or no folder set. The writers take that
// to mean that there is nowhere to put the visited-links file.
std::u16string DataFolder() {
    const char16_t* folder = GlobalPreferenceStore ? GlobalPreferenceStore->GetDataFolder().Text() : nullptr;
    return folder ? folder : u"";
}

// The first of the names that opens as a record file.
bool OpenRecordFile(RecordFile& records, const std::u16string& folder, const char16_t* name,
                    const char16_t* old_name) {
    // The old name is tried when the current file is missing or is refused as a record file.
    // Damage found later, while records are being read, does not lead back here.
    for (const char16_t* each : {name, old_name}) {
        auto file = std::make_unique<DiskFile>();
        file->SetPath(PathInFolder(folder, each).c_str());
        if (file->Open(kFileKindData, kFileModeRead, 0, 0) < 0) continue;
        // release() gives up ownership before the answer is known, so nothing here frees the file
        // after a refusal.
        if (records.OpenForReading(file.release())) return true;
    }
    return false;
}

// Callers pass the ".new" name, so a write that stops halfway leaves the current file as it was
// until CommitRecordFile runs.
bool CreateRecordFile(RecordFile& records, const std::u16string& folder, const char16_t* name) {
    auto file = std::make_unique<DiskFile>();
    file->SetPath(PathInFolder(folder, name).c_str());
    if (file->Open(kFileKindData, kFileModeWrite, 0, 0) < 0) return false;
    return records.OpenForWriting(file.release(), kApplicationVersion, 1, 2);
}

// URL types whose visits are remembered.
bool IsVisitedLinkType(int type) {
    // The range test relies on the numbering of the URL types: whatever lies between http and news
    // counts as a remembered type.
    return (type >= kUrlTypeHttp && type <= kUrlTypeNews) || type == kUrlTypeHttps || type == kUrlTypeSnews;
}

// Names with either mark are kept out of both files, so their URLs are not carried into the next
// run.
bool HasHiddenMarks(const UrlName& name) {
    return name.HasPrivacyMark() || name.IsUnique();
}

// The time a record was last used: its last visit, else when its content
// was stored.
std::uint32_t LastUse(UrlRecord* record) {
    if (record->LastVisited()) return record->LastVisited();
    return record->LoadState() ? record->LoadState()->StoredTime() : 0;
}

}  // namespace

bool UrlManager::IsDiskCacheEnabled() const {
    if (!GlobalPreferenceStore) return false;
    const PreferenceStore& prefs = *GlobalPreferenceStore;
    // A cache that is emptied on exit has nothing to carry over, so it counts as disabled here, as
    // does one of size 0. Of the three content preferences, one is enough.
    return !prefs.IntegerPrefValue(kPrefEmptyOnExit) && DiskCacheSize() > 0 &&
           (prefs.IntegerPrefValue(kPrefDiskCacheCacheDocs) ||
            prefs.IntegerPrefValue(kPrefDiskCacheCacheFigs) || prefs.IntegerPrefValue(kPrefCacheOther));
}

// Maps each lower-cased file name to the name as the folder gives it, so that lookups ignore ASCII
// case while deletion still has the real name. With no cache folder the map is empty.
std::map<std::u16string, std::u16string> UrlManager::ScanCacheFolder() const {
    std::map<std::u16string, std::u16string> files;
    if (cache_folder_.empty()) return files;
    DirectoryLister lister;
    if (lister.Construct(cache_folder_.c_str(), u"vkr*.*", 0) < 0) ThrowStatus(kStatusOutOfMemory);
    for (int more = lister.Start(); more; more = lister.Next()) {
        if (lister.Current()->directory) continue;
        std::u16string key = lister.GetName();
        for (char16_t& c : key) c = LowerAscii(c);
        files.emplace(std::move(key), lister.GetName());
    }
    return files;
}

// Decides whether a record read from the index may keep its load state. A disk-cache store needs
// an enabled cache and a file found by the scan, so an entry naming "VKR1A.TMP" matches a file
// "vkr1a.tmp". Other stores need only a file name, and a load state without a store passes.
bool UrlManager::KeepsContent(UrlRecord* record, std::map<std::u16string, std::u16string>& files) const {
    UrlLoadState* state = record->LoadState();
    CacheStore* store = state ? state->Store() : nullptr;
    if (!store) return true;
    const char16_t* name = store->GetFileName();
    if (store->GetCacheType() != kCacheTypeDisk) return name && *name;
    if (!IsDiskCacheEnabled() || !name) return false;
    std::u16string key = name;
    for (char16_t& c : key) c = LowerAscii(c);
    auto found = files.find(key);
    if (found == files.end()) return false;
    // Erasing claims the file: it is no longer up for deletion, and a second entry naming the same
    // file finds nothing and loses its content.
    files.erase(found);
    return true;
}

// Returns true when either table already has the key. The record has then been deleted and the
// caller must not touch it; on false the caller still owns it and has to file it.
bool UrlManager::IsFiled(UrlRecord* record) {
    const char* key = record->GetKey();
    if (!cache_table_->Find(key) && !url_table_->Find(key)) return false;
    // A URL listed twice keeps its first entry; the second one's file is
    // left for the scan of the cache folder to judge.
    if (CacheStore* store = record->LoadState() ? record->LoadState()->Store() : nullptr) store->KeepFile();
    record->DeleteLoadState();
    delete record;
    return true;
}

void UrlManager::FileReadRecord(UrlRecord* record, bool in_cache) {
    if (in_cache) {
        // The record goes into the table first, then its load state joins the cache list, where
        // the trims look for content. TouchCacheEntry leaves out a state without a store.
        cache_table_->Add(record);
        if (UrlLoadState* state = record->LoadState()) TouchCacheEntry(state);
    } else {
        url_table_->Add(record);
    }
}

int UrlManager::ReadCacheIndex() {
    try {
        // The scan comes before the reading because KeepsContent checks entries against it. If it
        // throws, no entry is read and index_read_ stays unset.
        std::map<std::u16string, std::u16string> files = ScanCacheFolder();
        RecordFile records;
        int status = kStatusOk;
        if (!cache_folder_.empty() && OpenRecordFile(records, cache_folder_, kIndexName, kOldIndexName)) {
            while (TaggedRecord* read = records.ReadRecord()) {
                std::unique_ptr<TaggedRecord> entry(read);
                if (entry->Tag() == kCounterTag) {
                    char counter[kCounterLength];
                    std::uint32_t count = kCounterLength;
                    entry->ResetCursor();
                    if (entry->PayloadLength() == kCounterLength && entry->ReadBytes(counter, &count))
                        SetCacheFileCounter(counter);
                    // The counter is written after the last URL entry, so it marks the end of the
                    // index.
                    break;
                }
                if (entry->Tag() != kUrlEntryTag) break;
                entry->ParseSubRecords(nullptr);
                UrlRecord* record = nullptr;
                status = UrlRecord::CreateFromIndexRecord(*entry, nullptr, record);
                // A damaged entry ends the reading; what came before stays.
                if (status < 0) break;
                // This test precedes KeepsContent so that a repeated URL cannot claim a file from
                // the scan.
                if (IsFiled(record)) continue;
                if (!KeepsContent(record, files)) {
                    // The store must not take a file that is not its own.
                    if (CacheStore* store = record->LoadState() ? record->LoadState()->Store() : nullptr)
                        store->KeepFile();
                    record->DeleteLoadState();
                }
                // The load state is asked for again because it may just have been deleted; a
                // record without one is filed in url_table_ as a plain known URL.
                FileReadRecord(record, record->LoadState() != nullptr);
            }
        }
        // What is left in the map belongs to no entry that was kept, including files named only
        // after the point where reading stopped.
        QueueCacheFilesForDeletion(files);
        // WriteCacheIndex stores entries newest first, but the disk section must run oldest first.
        // Without this sort the trims would begin with the most recently used content.
        SortDiskSectionByLastUse();
        index_read_ = true;
        // A damaged entry is not reported as a failure; only running out of memory is.
        return status == kStatusOutOfMemory ? status : kStatusOk;
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

void UrlManager::LoadCacheIndex() {
    ThrowIfFailed(ReadCacheIndex());
}

int UrlManager::ReadVisitedLinks() {
    try {
        RecordFile records;
        // Set before the file is opened, so the links count as read even when the file is missing
        // or fails partway.
        visited_read_ = true;
        if (!OpenRecordFile(records, DataFolder(), kVisitedName, kOldVisitedName)) return kStatusCannotRead;
        while (TaggedRecord* read = records.ReadRecord()) {
            std::unique_ptr<TaggedRecord> entry(read);
            // Unlike the index reader, which stops at an unknown tag, this one skips it and goes
            // on.
            if (entry->Tag() != kVisitedEntryTag) continue;
            entry->ParseSubRecords(nullptr);
            UrlRecord* record = nullptr;
            // A failing entry ends the reading with its status, but the links filed before it stay
            // in the table.
            VELKA_RETURN_IF_FAILED(UrlRecord::CreateFromIndexRecord(*entry, nullptr, record));
            if (record->LoadState()) record->DeleteLoadState();
            // A link whose URL is already known, for example from the cache index, is discarded in
            // favour of the existing record.
            if (!IsFiled(record)) FileReadRecord(record, false);
        }
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void UrlManager::LoadVisitedLinks() {
    // A missing or damaged file is no reason to stop, since the program can run without old links;
    // only lack of memory is passed on.
    if (int status = ReadVisitedLinks(); status == kStatusOutOfMemory) ThrowStatus(status);
}

// This is more than a test: it may move the record's content from memory into a file. The checks
// on marks and on the enabled cache come first, so a record they rule out is not moved. The
// store's type, file name and memory state are read only after the move, because it can change
// them.
bool UrlManager::BelongsInIndex(UrlRecord* record) {
    UrlLoadState* state = record->LoadState();
    if (!state || HasHiddenMarks(record->Name()) || !IsDiskCacheEnabled()) return false;
    CacheStore* store = state->Store();
    if (!store) return false;
    (void)store->MoveContentToFile();
    int type = record->Name().GetType();
    // Content from https is indexed only when the preference for caching it is set; plain http
    // needs no such consent.
    bool https = type == kUrlTypeHttps && GlobalPreferenceStore &&
                 GlobalPreferenceStore->IntegerPrefValue(kPrefCacheHTTPS);
    return store->GetCacheType() == kCacheTypeDisk && store->GetFileName() && !store->IsInMemory() &&
           (type == kUrlTypeHttp || https) && store->HasData();
}

bool UrlManager::BelongsInVisitedLinks(UrlRecord* record) {
    return !HasHiddenMarks(record->Name()) && IsVisitedLinkType(record->Name().GetType()) &&
           record->IsVisitedRecently();
}

void UrlManager::WriteEntry(RecordFile& records, UrlRecord* record, std::uint32_t tag, bool periodic) {
    TaggedRecord entry(tag);
    record->WriteToIndex(entry, 0);
    // Only an index entry carries cache details. The load state is not checked here, so a record
    // passed with this tag must have gone through BelongsInIndex.
    if (tag == kUrlEntryTag) record->LoadState()->WriteCacheRecord(entry, periodic);
    (void)records.WriteRecord(entry);
}

void UrlManager::WriteCounter(RecordFile& records) {
    TaggedRecord counter(kCounterTag);
    std::string digits = CacheFileCounterText();
    counter.AddBytes(digits.data(), static_cast<std::uint32_t>(digits.size()));
    (void)records.WriteRecord(counter);
}

// Deletes the record too when no use remains afterwards, so callers must not touch it again unless
// they hold a use of their own.
void UrlManager::DropContent(UrlRecord* record) {
    // The use held here keeps a unique record alive until its load state is
    // gone.
    record->AddUse();
    record->DeleteLoadState();
    if (record->DecUse(1) == 0 && record->UsedCount() == 0) delete record;
}

// Does nothing unless URL data changed. A failed commit leaves by exception before the flag is
// updated, so the next call tries again.
int UrlManager::WritePeriodicFiles() {
    if (!url_data_changed_) return kStatusOk;
    try {
        bool loading_seen = false;
        RecordFile index;
        RecordFile visited;
        bool index_open = IsDiskCacheEnabled() && !cache_folder_.empty() &&
                          CreateRecordFile(index, cache_folder_, kNewIndexName);
        bool visited_open = !DataFolder().empty() && CreateRecordFile(visited, DataFolder(), kNewVisitedName);
        for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next()) {
            if (record->GetLoadStatus() == kUrlLoading) {
                loading_seen = true;
                // A loading record goes into neither file. The flag set here keeps
                // url_data_changed_ true, so a later call can write the record once its load is
                // over.
                continue;
            }
            // Each cached record goes into one file at most: the index if it qualifies, otherwise
            // the visited links if its visit still counts.
            if (index_open && BelongsInIndex(record))
                WriteEntry(index, record, kUrlEntryTag, true);
            else if (visited_open && BelongsInVisitedLinks(record))
                WriteEntry(visited, record, kVisitedEntryTag, true);
        }
        if (index_open) {
            // The counter has to follow the last URL entry, because ReadCacheIndex stops at it.
            WriteCounter(index);
            ThrowIfFailed(CommitRecordFile(index, cache_folder_.c_str(), kIndexName, kNewIndexName, kOldIndexName));
        }
        if (visited_open) {
            for (UrlRecord* record = url_table_->First(); record; record = url_table_->Next())
                if (BelongsInVisitedLinks(record)) WriteEntry(visited, record, kVisitedEntryTag, true);
            ThrowIfFailed(CommitRecordFile(visited, DataFolder().c_str(), kVisitedName, kNewVisitedName, kOldVisitedName));
        }
        PruneUrlTable();
        url_data_changed_ = loading_seen;
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void UrlManager::PruneUrlTable() {
    if (url_table_->Count() <= kKeptUnusedRecords) return;
    std::vector<UrlRecord*> unused;
    // A use count of one is the table's own hold. The candidates are gathered first so that the
    // walk is over before records are removed.
    for (UrlRecord* record = url_table_->First(); record; record = url_table_->Next())
        if (record->UseCount() == 1 && record->UsedCount() == 0) unused.push_back(record);
    std::stable_sort(unused.begin(), unused.end(),
                     [](UrlRecord* a, UrlRecord* b) { return a->LastVisited() > b->LastVisited(); });
    // Records in use count towards the 50. With 120 records of which 90 are unused, 30 are held,
    // so the 20 most recently visited unused ones stay and 70 go. With 50 or more held, every
    // unused one goes.
    std::size_t keep = url_table_->Count() - unused.size() >= kKeptUnusedRecords
                           ? 0
                           : kKeptUnusedRecords - (url_table_->Count() - unused.size());
    for (std::size_t i = keep; i < unused.size(); ++i) {
        // The record leaves the table before it is deleted, so the table is not left with a
        // dangling pointer.
        url_table_->Remove(unused[i]);
        delete unused[i];
    }
}

int UrlManager::WriteCacheIndex() {
    try {
        RecordFile index;
        bool open = IsDiskCacheEnabled() && !cache_folder_.empty() &&
                    CreateRecordFile(index, cache_folder_, kNewIndexName);
        // The walk works on a copy because DropContent can delete a record, which would upset a
        // First/Next walk of the table.
        std::vector<UrlRecord*> records;
        for (UrlRecord* record = cache_table_->First(); record; record = cache_table_->Next())
            records.push_back(record);
        std::vector<UrlRecord*> candidates;
        for (UrlRecord* record : records) {
            UrlLoadState* state = record->LoadState();
            CacheStore* store = state ? state->Store() : nullptr;
            bool local_content = store && store->GetCacheType() == kCacheTypeLocalFile &&
                                 record->Name().GetType() != kUrlTypeFile;
            // Content that a non-file URL has in a local file is neither indexed nor dropped while
            // the index is being written.
            if (open && local_content) continue;
            if (open && BelongsInIndex(record) && !(record->Flags() & UrlRecord::kAttachedUrl))
                candidates.push_back(record);
            else
                DropContent(record);
        }
        // Without an index file no record became a candidate, so the loop above has already
        // dropped the content of every cached record.
        if (!open) return kStatusOk;
        // Newest first, as long as the sizes fit the disk cache.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](UrlRecord* a, UrlRecord* b) { return LastUse(a) > LastUse(b); });
        std::uint64_t limit = static_cast<std::uint64_t>(DiskCacheSize());
        std::uint64_t taken = 0;
        std::vector<UrlRecord*> selected;
        for (UrlRecord* record : candidates) {
            std::uint64_t size = record->GetContentSize(false);
            // The last entry may overshoot the limit by a twentieth. With a limit of 1000 and 990
            // taken, a size of 60 fits, as 1050 is allowed, and everything after it is dropped. A
            // size of 61 is dropped instead, but a smaller, older entry can still fit.
            if (taken < limit && taken + size <= limit + limit / 20) {
                taken += size;
                selected.push_back(record);
            } else {
                DropContent(record);
            }
        }
        // Entries are written before any selected content is dropped, because WriteEntry reads the
        // load state that DropContent deletes.
        for (UrlRecord* record : selected) WriteEntry(index, record, kUrlEntryTag, false);
        WriteCounter(index);
        // The status is kept until the end so that the selected content is dropped even when the
        // commit fails.
        int status = CommitRecordFile(index, cache_folder_.c_str(), kIndexName, kNewIndexName, kOldIndexName);
        // The written files are kept for the next run.
        for (UrlRecord* record : selected) DropContent(record);
        return status;
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

int UrlManager::WriteVisitedLinks() {
    try {
        std::u16string folder = DataFolder();
        // Having no data folder is reported as a failure, whereas a file that cannot be created
        // there is passed over quietly.
        if (folder.empty()) return kStatusFailed;
        RecordFile visited;
        if (!CreateRecordFile(visited, folder, kNewVisitedName)) return kStatusOk;
        // Walks url_table_ only; the periodic pass also takes visited links from cache_table_.
        for (UrlRecord* record = url_table_->First(); record; record = url_table_->Next())
            if (BelongsInVisitedLinks(record)) WriteEntry(visited, record, kVisitedEntryTag, false);
        return CommitRecordFile(visited, folder.c_str(), kVisitedName, kNewVisitedName, kOldVisitedName);
    } catch (int status) {
        return status;
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

}  // namespace velka
