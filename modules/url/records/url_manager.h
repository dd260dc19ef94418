#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "core/containers/list_head.h"
#include "core/messages/message_target.h"
#include "url/hosts/host_record_store.h"
#include "url/records/url_allocated.h"

namespace velka {

class CookieStore;
class RecordFile;
class UrlLoadState;
class HostRecord;
class UrlHandle;
class UrlName;
class UrlRecord;
class MessageDispatcher;
class UrlRecordTable;

// The single owner of every URL record, host record and loading state: it
// turns URL texts into shared records through its two record tables (the URL
// table for records without a loading state, the cache table for those with
// one) and keeps the scheme table and the parser's working buffers. Made at
// core start-up after the message dispatcher; main thread only.
class UrlManager : public MessageTarget, public UrlAllocated {
public:
    static constexpr std::uint32_t kUrlTableBuckets = 512;
    static constexpr std::uint32_t kCacheTableBuckets = 128;
    // The working capacity the parser starts with (1024 characters plus
    // its margin).
    static constexpr std::size_t kInitialWorkingCapacity = 1280;
    // The memory content the cache keeps before it trims.
    static constexpr std::int64_t kMemoryLimit = 1048576;

    // A new, initialised manager; the first failing step's status otherwise.
    [[nodiscard]] static int Create(UrlManager*& out);
    ~UrlManager() override;
    UrlManager(const UrlManager&) = delete;
    UrlManager& operator=(const UrlManager&) = delete;

    // Scheme table: the type of a scheme name of length characters (-1: up
    // to the terminator), case-sensitive or without regard to ASCII case;
    // 36 when unknown.
    static int LookupScheme(const char* name, bool case_sensitive, int length = -1);
    static int LookupUniScheme(const char16_t* name, int length = -1);
    // The 8-bit name of the last row with the type ("velka" for 11); null
    // when none.
    static const char* GetSchemeName(int type);

    // Lookups: each answers a handle through out, the empty handle on any
    // failure (reported to the memory manager when memory ran out).
    void LocateUrl(const UrlHandle* base, const char16_t* text, const char16_t* fragment, bool unique,
                   UrlHandle& out);
    // The fragment is split off at the first "#" unless the text is a
    // javascript: URL.
    void GetUrl(const char16_t* text, UrlHandle& out);
    void GetRelativeUrl(const UrlHandle& base, const char16_t* text, bool unique, UrlHandle& out);
    void GetUrlFrom8Bit(const char* text, UrlHandle& out);
    void GetRelativeUrlFrom8Bit(const UrlHandle& base, const char* text, bool unique, UrlHandle& out);
    void GetUrlWithFragmentFrom8Bit(const char* text, const char* fragment, bool unique, UrlHandle& out);
    void GetUrlWithParentFrom8Bit(const UrlHandle& base, const char* text, const char* fragment, bool unique,
                                  UrlHandle& out);

    // Takes a shared record out of sharing: it leaves its table and is
    // found by no lookup again.
    void MakeRecordUnique(UrlRecord* record);
    // Takes a record out of the table that files it (its destructor calls
    // this).
    void RemoveRecord(UrlRecord* record);
    // Moves a record into the cache table when its loading state is made,
    // and back into the URL table when it is deleted.
    void FileInCacheTable(UrlRecord* record);
    void FileInUrlTable(UrlRecord* record);

    // Parsing (see url_parser.cpp): the normalised 8-bit text of a URL text
    // resolved against the base record (or none), valid until the next
    // parse; null with a failure status (-2 out of memory, -4 a host too
    // long for the working capacity, -1 an invalid international host).
    const char* ParseUrl(const UrlRecord* base, const char16_t* text, int& type, int& status);
    // The type a text starts with; lower-cases the scheme letters in place.
    static int GetTypeOfText(char16_t* text);

    // Host records: found or made by ASCII name (converted first when the
    // name holds "%" or non-ASCII bytes); null when none can be had.
    HostRecord* FindOrCreateHostRecord(const char* name, bool create);
    HostRecordStore& Hosts() { return hosts_; }

    // The cookies: read from responses and documents, kept, saved and sent.
    CookieStore& Cookies() { return *cookies_; }

    // Files of the manager (url_file_writing.cpp).
    // The periodic write: the cookie file when a cookie was stored since the
    // last write. 0, or the status of the failed write (the files stay as
    // they were).
    [[nodiscard]] int WriteAllFiles();
    // The shut-down write of the cookie file; 0 or the failure status.
    [[nodiscard]] int WriteFiles();
    // Start-up: the manager writes its files every 60 seconds on
    // MSG_CACHE_WRITE_INDEX of the global dispatcher (which hands its cache
    // messages to the program's manager, GlobalUrlManager), the first time 60
    // seconds from now; it frees idle content every 10 seconds
    // (MSG_URL_IDLE_CHECK) and deletes the cache files queued for deletion a
    // second from now. 0; -1 when there is no global dispatcher, this is not
    // the program's manager or a post failed.
    [[nodiscard]] int StartPeriodicWrites();
    // The cache messages of the global dispatcher. MSG_CACHE_WRITE_INDEX:
    // WriteAllFiles, and the next write is posted; MSG_URL_IDLE_CHECK:
    // FreeUnusedResources, and the next check is posted;
    // MSG_CACHE_CHECK_SIZE: CheckCacheSize; MSG_CACHE_DELETE_FILES: the next
    // pending cache files are deleted.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    // 1 when a connection to the port for a URL of the type is refused.
    static bool IsPortBlocked(int port, int type);
    // 1 for names the history keeps; 0 for those with a privacy mark.
    static bool IsHistoryCandidate(const UrlName& name);
    // 1 for the types the browser loads itself.
    static bool IsBrowserUrl(const UrlName& name);
    static bool IsDocumentUrlType(int type);
    static bool IsLocalUrlType(int type);

    // The cache index and the visited links (url_cache_index.cpp). Start-up
    // reads the index (entries whose cache file is missing or not a plain
    // cache-file name come without content; a damaged entry ends the
    // reading; unlisted cache files are deleted) and then the visited links;
    // 0 or the failure status (-2 thrown by the Load forms).
    [[nodiscard]] int ReadCacheIndex();
    void LoadCacheIndex();
    [[nodiscard]] int ReadVisitedLinks();
    void LoadVisitedLinks();
    // Shut-down writes: the index keeps the most recently used disk content
    // that fits the disk-cache size (the rest loses its content); the
    // visited links keep the visited records of the URL table. 0 or the
    // failure status.
    [[nodiscard]] int WriteCacheIndex();
    [[nodiscard]] int WriteVisitedLinks();
    // The periodic write of both files, when URL data changed since the
    // last one.
    [[nodiscard]] int WritePeriodicFiles();
    // A window started loading a URL: the files are due for writing.
    void MarkUrlDataChanged() { url_data_changed_ = true; }
    // The disk cache is used: "Empty On Exit" off, a size, and some content
    // class cached.
    bool IsDiskCacheEnabled() const;

    // The cache list (url_cache_list.cpp): the load states with a store in
    // three sections, memory content, temporary files and disk-cache files
    // (local files of http URLs with them, other local files behind them),
    // each least recently used first. A touched entry moves to the end of
    // its section; an entry without store leaves the list.
    void TouchCacheEntry(UrlLoadState* state);
    void TouchRecord(UrlRecord* record);
    // Takes the entry out of the list, its section starting at the next one.
    void RemoveCacheEntry(UrlLoadState* state);

    // The trims (url_cache_trim.cpp). The disk-cache size in bytes (from the
    // preference when the manager is made).
    std::int64_t DiskCacheSize() const;
    void SetDiskCacheSize(std::int64_t bytes);
    std::int64_t MemoryLimit() const { return memory_limit_; }
    // Asks for a trim: at once without a global dispatcher, else by
    // MSG_CACHE_CHECK_SIZE 300 ms later, one message for both trims. The
    // memory form answers 1 when a trim runs or is on its way, 0 when the
    // message could not be posted.
    void ScheduleDiskTrim();
    [[nodiscard]] int ScheduleMemoryTrim();
    // MSG_CACHE_CHECK_SIZE: runs the pending trims; one that must wait is
    // asked for again after its wait.
    void CheckCacheSize();
    // Brings the memory usage below the target (-1: the memory limit, with
    // content stored in the last minute spared and at most one trim every
    // 10 seconds): least recently used memory content moves into a cache
    // file, or goes when it cannot. Content being loaded, read or shown
    // stays. Answers 0, or the milliseconds to wait before the next trim.
    int TrimCache(std::int64_t target);
    // Drops the least recently used temporary and disk-cache content (not
    // loading, not in use, stored at least a minute ago) until the disk
    // usage is below the disk-cache size, after a memory trim; at most one
    // trim a minute. Answers 0, or the milliseconds to wait.
    int TrimDiskCache();
    // MSG_URL_IDLE_CHECK, every 10 seconds: content nobody used for five
    // minutes whose class the disk cache does not keep is freed; a disk
    // usage past the disk-cache size and a twentieth asks for a disk trim.
    void FreeUnusedResources();
    // Stops the loading of every URL of the cache table for all windows;
    // with spare_local_files the URLs whose content is a local file load on.
    void StopAllLoading(bool spare_local_files);
    // The network hold: while any is set, socket connections that start
    // wait in the pending list. Holds nest; ending the last runs the
    // network's passes over waiting connections at once.
    void SetNetworkHold(bool hold);
    bool IsNetworkHeld() const { return network_holds_ > 0; }
    // A window's dispatcher leaves the loading state of every URL of the
    // cache table (a load it was the last to wait for stops), so that no
    // load tells a window that has gone.
    void RemoveMessageDispatcherFromAll(MessageDispatcher* dispatcher);
    // Clearing the cache (all loading stopped first): content in use,
    // loading or in a local file stays, marked to be asked for again, its
    // cache file no longer kept in the disk cache; every other record loses
    // its content, and every cache file no record names is deleted.
    void EmptyCache();
    // The record loses its content and goes to the URL table (a unique
    // record nothing else holds is deleted).
    void DropContent(UrlRecord* record);

    // The cache room (url_cache_room.cpp): the cache may hold the memory
    // limit and the disk-cache size together; the free room is that less
    // the content it holds, a trim margin (a tenth, at most 200 KB) and the
    // bytes that loads are storing now (reserved by each load).
    std::int64_t CacheRoomLimit() const;
    std::int64_t FreeCacheRoom() const;
    void AddReservedCacheBytes(std::int64_t bytes);
    std::int64_t ReservedCacheBytes() const { return reserved_cache_bytes_; }
    // Drops the content nobody uses or loads, oldest first, until the size
    // fits in the free room; whether it fits.
    bool MakeCacheRoom(std::int64_t size);

    // Cache accounting (url_cache_files.cpp): bytes of finished content in
    // memory and of cache files on disk; a usage stays as it is when the
    // change would pass 2147483647. Memory usage past the memory limit asks
    // for a memory trim, disk usage past the disk-cache size and a twentieth
    // for a disk trim.
    void AddMemoryUsage(std::int64_t bytes);
    void AddDiskUsage(std::int64_t bytes);
    std::uint64_t MemoryUsage() const { return memory_usage_; }
    std::uint64_t DiskUsage() const { return disk_usage_; }
    // Answers of SetCacheFolder.
    static constexpr int kCacheFolderSet = 0;
    static constexpr int kCacheFolderCreated = 1;
    static constexpr int kCacheFolderUnusable = 2;
    static constexpr int kCacheFolderNotEmpty = 3;
    static constexpr int kCacheFolderOutOfMemory = 4;
    // Makes a device folder the disk-cache folder (url_cache_folder.cpp).
    // An empty path or one of 1020 characters or more is unusable; the
    // current folder answers kCacheFolderSet. An existing folder is taken
    // unless it holds anything and non-empty folders are not accepted
    // (kCacheFolderNotEmpty, nothing changes); a missing one is made,
    // parents first (kCacheFolderCreated; when a level cannot be made, the
    // levels made by this call are removed again and the folder is
    // unusable). Nothing is ever deleted from an existing folder.
    [[nodiscard]] int SetCacheFolder(const char16_t* path, bool accept_non_empty);
    // The cache folder of the preferences at start-up, non-empty folders
    // accepted: when it is unusable the folder of a temporary name that the
    // system makes in the device root is taken instead. -2 when out of
    // memory, else 0.
    [[nodiscard]] int AdoptCacheFolder(const char16_t* path);
    const char16_t* CacheFolder() const;
    // A new cache file name: "vkr", five base-36 characters counting up
    // past the names of files already in the cache folder, a dot and the
    // extension ("tmp" for none, at most 191 characters); the file is made
    // empty. Empty when every name is taken. Throws -2 when out of memory.
    std::u16string NewCacheFileName(const char16_t* extension);
    // The device path of a cache file name. Throws -2 when out of memory.
    std::u16string MakeCachePath(const char16_t* name) const;
    // Cache files to delete, by name in the cache folder: they go in the
    // background, at most 16 a MSG_CACHE_DELETE_FILES one second apart (all
    // at once when asked, at shut-down). A file that cannot be deleted is
    // forgotten all the same.
    void QueueCacheFilesForDeletion(const std::map<std::u16string, std::u16string>& files);
    void DeletePendingCacheFiles(bool all);
    std::size_t PendingDeletionCount() const { return pending_deletions_.size(); }
    // The cache-file counter as the index keeps it: the five base-36
    // characters of the last name given; a counter read back is advanced
    // once. Characters other than digits, letters, "-" and "_" leave the
    // counter as it is.
    std::string CacheFileCounterText() const;
    void SetCacheFileCounter(const char* characters);

    // Internal pages written into the page's record (see the .cpp files):
    // 0 or more when written, a negative status on failure.
    [[nodiscard]] int WriteCachePage(const UrlHandle& page);
    [[nodiscard]] static int WriteAboutPage(const UrlHandle& page);
    [[nodiscard]] static int WritePluginsPage();
    [[nodiscard]] static int WriteHistoryPage(const UrlHandle& page);

    UrlRecordTable* UrlTable() const { return url_table_; }
    UrlRecordTable* CacheTable() const { return cache_table_; }
    std::size_t WorkingCapacity() const { return working_capacity_; }

private:
    // Fills and empties the URL entries of core's memory and preference
    // hook tables (url_manager_hooks.cpp), for the program's manager only.
    static void InstallGlobalHooks();
    static void RemoveGlobalHooks();
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    UrlManager() = default;
    [[nodiscard]] int Initialize();
    // The next write is taken back and the global dispatcher's cache
    // messages go nowhere.
    void StopPeriodicWrites();
    // Raises the working capacity to hold a text of length characters plus
    // its margin (a multiple of 256).
    void SizeWorkingBuffers(std::size_t length);
    // LocateUrl with the fragment split off at the first "#" (not for
    // javascript: texts).
    void LocateUrlSplit(const UrlHandle* base, const char16_t* text, bool unique, UrlHandle& out);
    // The record of a parsed text: the cache table's, else the URL table's,
    // made and filed there when missing; null when it cannot be made.
    UrlRecord* FindOrCreateRecord(const char* text, int& status);
    // Parsing steps (url_parser.cpp), each working on the text being
    // parsed: resolution of a text without scheme, lower-casing of the host,
    // its conversion to ASCII with the "/" behind it, and the path's escapes
    // and dot segments.
    void ResolveAgainstBase(const UrlRecord* base, int& type);
    void LowerCaseHost();
    [[nodiscard]] int NormaliseHost(int type);
    void NormalisePath(int type);
    // Cache index steps.
    std::map<std::u16string, std::u16string> ScanCacheFolder() const;
    bool KeepsContent(UrlRecord* record, std::map<std::u16string, std::u16string>& files) const;
    // True (and the record deleted) when a record of its URL is filed.
    bool IsFiled(UrlRecord* record);
    void FileReadRecord(UrlRecord* record, bool in_cache);
    bool BelongsInIndex(UrlRecord* record);
    static bool BelongsInVisitedLinks(UrlRecord* record);
    static void WriteEntry(RecordFile& records, UrlRecord* record, std::uint32_t tag, bool periodic);
    void WriteCounter(RecordFile& records);
    void PruneUrlTable();
    // Cache list and trim steps.
    enum class CacheSection { kMemory, kTemporary, kDisk, kNone };
    static CacheSection SectionOf(UrlLoadState* state);
    bool StartsSection(const ListLink* link) const;
    void SortDiskSectionByLastUse();
    void ClearCacheList();
    static bool IsSparedFromMemoryTrim(UrlLoadState* state);
    bool IsDroppedByDiskTrim(UrlLoadState* state, std::uint32_t now) const;
    // Posts MSG_CACHE_DELETE_FILES a second from now unless one is on its
    // way.
    void PostDeletion();
    void ReadDiskCacheSize();
    // Gives the "bn" and "bv" query parameters of a parsed URL of a host
    // with the built-in host suffix the browser's name and version.
    void MarkBuiltInHostQuery();

    HostRecordStore hosts_;
    CookieStore* cookies_ = nullptr;
    UrlRecordTable* url_table_ = nullptr;
    UrlRecordTable* cache_table_ = nullptr;
    std::size_t working_capacity_ = 0;
    // The text being parsed and the parse result.
    std::u16string work_;
    std::string result_;
    // Nested holds on network activity.
    std::int32_t network_holds_ = 0;
    std::uint64_t memory_usage_ = 0;
    std::uint64_t disk_usage_ = 0;
    std::int64_t reserved_cache_bytes_ = 0;
    std::u16string cache_folder_;
    std::uint32_t cache_file_counter_ = 0;
    ListHead cache_list_;
    UrlLoadState* memory_first_ = nullptr;
    UrlLoadState* temporary_first_ = nullptr;
    UrlLoadState* disk_first_ = nullptr;
    std::int64_t disk_cache_size_ = 0;
    std::int64_t memory_limit_ = kMemoryLimit;
    std::uint32_t last_disk_trim_ = 0;
    std::uint32_t last_memory_trim_ = 0;
    bool disk_trim_running_ = false;
    bool disk_trim_pending_ = false;
    bool memory_trim_running_ = false;
    bool memory_trim_pending_ = false;
    std::deque<std::u16string> pending_deletions_;
    bool deletion_posted_ = false;
    bool idle_checks_started_ = false;
    bool url_data_changed_ = false;
    // Set once the files were read: only then are they written back.
    bool index_read_ = false;
    bool visited_read_ = false;
    // Set while a periodic write is posted.
    bool writes_started_ = false;
};

// The order of the cache page: by host (none first, numeric addresses
// before names, names compared from their last label), then port, then path.
int CompareCacheEntries(UrlRecord* first, UrlRecord* second);

// Deletes a file given by its full device path (no folder), or by its name
// in a folder (a backslash put between when the folder lacks one; folder and
// name together at most 1021 characters): 0, or -1 when it cannot be.
[[nodiscard]] int DeleteFileInFolder(const char16_t* name, const char16_t* folder);

// The manager from core start-up to core shut-down; null outside.
extern UrlManager* GlobalUrlManager;

}  // namespace velka
