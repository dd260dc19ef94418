/*
 * Turns address texts into handles on shared records and moves those records between two tables.
 * The public lookups convert 8-bit text or split off the fragment and end in LocateUrl, which
 * parses the address and finds or creates the record, searching the cache table before the URL
 * table. A filed record carries one use for its table, which moves with it from table to table; a
 * unique record stays out of the URL table and is filed in the cache table with an extra use. The
 * manager also owns the cookie store and the host records, and it sets up and takes down the
 * shared empty objects.
 */
#include "url/records/url_manager.h"

#include <new>
#include <string>

#include "core/messages/message_dispatcher.h"
#include "core/memory/memory_manager.h"
#include "core/prefs/preference_store.h"
#include "core/url/url_escapes.h"
#include "core/status.h"
#include "core/text/utf8_codec.h"
#include "url/cookies/cookie_store.h"
#include "url/records/empty_url_objects.h"
#include "url/loading/handler_read_buffer.h"
#include "url/hosts/host_name_conversion.h"
#include "url/names/url_fragment.h"
#include "url/records/url_handle.h"
#include "url/records/url_record.h"
#include "url/records/url_record_table.h"

namespace velka {

UrlManager* GlobalUrlManager = nullptr;

namespace {

// The UTF-16 form of a UTF-8 text; false when out of memory.
bool DecodeText(const char* text, std::u16string& out) {
    try {
        std::size_t length = std::char_traits<char>::length(text);
        // The first call has no output buffer and just measures; the second fills the string,
        // which by then has exactly that length.
        out.resize(static_cast<std::size_t>(DecodeUtf8(text, static_cast<int>(length), nullptr)));
        DecodeUtf8(text, static_cast<int>(length), out.data());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool StartsWithJavascript(const char16_t* text) {
    while (*text == u' ' || *text == u'\t' || *text == u'\r' || *text == u'\n') ++text;
    static constexpr char kScheme[] = "javascript:";
    for (int i = 0; kScheme[i]; ++i) {
        // The terminator differs from every scheme character, so a short text ends the comparison
        // before anything past its end is read. " JavaScript:x" matches, since leading blanks are
        // skipped and ASCII capitals are lowered.
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        if (c != static_cast<char16_t>(kScheme[i])) return false;
    }
    return true;
}

}  // namespace

int UrlManager::Create(UrlManager*& out) {
    int status = CreateInitialised(out, [](UrlManager& manager) { return manager.Initialize(); });
    // The first manager made becomes the global one; a later one leaves the global pointer, the
    // message target and the hooks as they are.
    if (status >= 0 && !GlobalUrlManager) {
        GlobalUrlManager = out;
        // The global dispatcher hands the manager its housekeeping messages.
        GlobalCacheMessageTarget = out;
        InstallGlobalHooks();
    }
    return status;
}

int UrlManager::Initialize() {
    if (GlobalPreferenceStore) SetUtf8EscapeUrls(GlobalPreferenceStore->IntegerPrefValue(kPrefUTF8EscapeURLs) != 0);
    // This step reports failure by throwing, whereas the steps below return a status that ends the
    // sequence at once.
    CreateEmptyUrlObjects();
    VELKA_RETURN_IF_FAILED(hosts_.Init());
    VELKA_RETURN_IF_FAILED(UrlRecordTable::Create(kUrlTableBuckets, url_table_));
    SizeWorkingBuffers(1024);
    VELKA_RETURN_IF_FAILED(UrlRecordTable::Create(kCacheTableBuckets, cache_table_));
    VELKA_RETURN_IF_FAILED(CookieStore::Create(cookies_));
    ReadDiskCacheSize();
    return kStatusOk;
}

UrlManager::~UrlManager() {
    // Periodic writes end before the cookie store and the tables are torn down.
    StopPeriodicWrites();
    if (cookies_) {
        // Cookies stored since the last write are saved at shut-down; a
        // failed write leaves the file as it was.
        (void)WriteFiles();
        delete cookies_;
    }
    ClearCacheList();
    DeletePendingCacheFiles(true);
    UrlRecordTable* cache = cache_table_;
    // The member is cleared before the table is deleted, so code that runs during the deletion
    // finds null instead of a half-destroyed table. The URL table below is treated the same way.
    cache_table_ = nullptr;
    delete cache;
    UrlRecordTable* urls = url_table_;
    url_table_ = nullptr;
    delete urls;
    // Comes after both tables, so that handles that go with their records have given back their
    // uses of the shared objects, which are deleted only when unused.
    DeleteEmptyUrlObjects();
    FreeHandlerReadBuffer();
    if (GlobalUrlManager == this) {
        RemoveGlobalHooks();
        GlobalUrlManager = nullptr;
    }
}

void UrlManager::SizeWorkingBuffers(std::size_t length) {
    std::size_t wanted = length + 256;
    if (working_capacity_ >= wanted) return;
    // Rounds up to a multiple of 256 above the wanted size: a length of 1024 wants 1280 and gives
    // 1536. The capacity only grows, since smaller requests return early.
    working_capacity_ = (wanted / 256 + 1) * 256;
}

void UrlManager::LocateUrl(const UrlHandle* base, const char16_t* text, const char16_t* fragment, bool unique,
                           UrlHandle& out) {
    // Emptied first, so each early return below leaves the empty URL. The base must be a different
    // handle from out, because it is read after this.
    out = UrlHandle();
    if (!text) return;
    int type;
    int status;
    const char* parsed = ParseUrl(base ? base->Record() : nullptr, text, type, status);
    if (!parsed) {
        // Running out of memory is the one parse failure that is reported; other unusable texts
        // quietly give the empty URL.
        if (status == kStatusOutOfMemory) MemoryManager::ReportStatus(status);
        return;
    }
    if (!*parsed) return;
    std::string fragment_name;
    if (fragment && *fragment) {
        try {
            fragment_name.resize(static_cast<std::size_t>(MeasureUtf8(fragment, std::char_traits<char16_t>::length(fragment))));
            EncodeUtf8(fragment, static_cast<int>(std::char_traits<char16_t>::length(fragment)), fragment_name.data(),
                       static_cast<int>(fragment_name.size()), nullptr);
        } catch (const std::bad_alloc&) {
            MemoryManager::ReportStatus(kStatusOutOfMemory);
            return;
        }
    }
    // An empty fragment becomes null, so the handle takes the shared empty fragment. That makes
    // the handles for "page#" and "page" equal when they are not unique.
    const char* fragment_text = fragment_name.empty() ? nullptr : fragment_name.c_str();
    if (unique) {
        UrlRecord* record;
        if (int created = UrlRecord::Create(parsed, record); created < 0) {
            MemoryManager::ReportStatus(created);
            return;
        }
        record->Name().SetMarks(UrlName::kUnique, true);
        // Drops the use the record was created with, leaving the handle's as the only one. The
        // count may touch 0 in between, which is harmless because DecUse deletes nothing itself.
        record->DecUse(1);
        out = UrlHandle(record, fragment_text);
        return;
    }
    UrlRecord* record = FindOrCreateRecord(parsed, status);
    if (!record) {
        MemoryManager::ReportStatus(status);
        return;
    }
    out = UrlHandle(record, fragment_text);
}

UrlRecord* UrlManager::FindOrCreateRecord(const char* text, int& status) {
    status = kStatusOk;
    if (UrlRecord* record = cache_table_->Find(text)) return record;
    if (UrlRecord* record = url_table_->Find(text)) return record;
    UrlRecord* record;
    status = UrlRecord::Create(text, record);
    if (status < 0) return nullptr;
    // No use is added: the one from creation becomes the table's.
    url_table_->Add(record);
    return record;
}

void UrlManager::GetUrl(const char16_t* text, UrlHandle& out) {
    LocateUrlSplit(nullptr, text, false, out);
}

void UrlManager::LocateUrlSplit(const UrlHandle* base, const char16_t* text, bool unique, UrlHandle& out) {
    if (!text) {
        out = UrlHandle();
        return;
    }
    // In a javascript: address "#" is part of the script, so it is not split. Elsewhere the first
    // "#" divides: "x#y#z" gives the address "x" and the fragment "y#z".
    const char16_t* hash = StartsWithJavascript(text) ? nullptr : std::char_traits<char16_t>::find(
                                                                       text, std::char_traits<char16_t>::length(text), u'#');
    if (!hash) {
        LocateUrl(base, text, nullptr, unique, out);
        return;
    }
    try {
        // LocateUrl needs a terminated address, hence the copy; the fragment already ends with the
        // text and is passed in place.
        std::u16string address(text, static_cast<std::size_t>(hash - text));
        LocateUrl(base, address.c_str(), hash + 1, unique, out);
    } catch (const std::bad_alloc&) {
        MemoryManager::ReportStatus(kStatusOutOfMemory);
        out = UrlHandle();
    }
}

void UrlManager::GetRelativeUrl(const UrlHandle& base, const char16_t* text, bool unique, UrlHandle& out) {
    LocateUrlSplit(&base, text, unique, out);
}

void UrlManager::GetUrlFrom8Bit(const char* text, UrlHandle& out) {
    GetRelativeUrlFrom8Bit(UrlHandle(), text, false, out);
}

void UrlManager::GetRelativeUrlFrom8Bit(const UrlHandle& base, const char* text, bool unique, UrlHandle& out) {
    std::u16string wide;
    if (!text || !DecodeText(text, wide)) {
        out = UrlHandle();
        return;
    }
    // An empty base is passed as none, which is how GetUrlFrom8Bit gets an absolute lookup out of
    // this method.
    LocateUrlSplit(base.IsEmpty() ? nullptr : &base, wide.c_str(), unique, out);
}

void UrlManager::GetUrlWithFragmentFrom8Bit(const char* text, const char* fragment, bool unique, UrlHandle& out) {
    GetUrlWithParentFrom8Bit(UrlHandle(), text, fragment, unique, out);
}

void UrlManager::GetUrlWithParentFrom8Bit(const UrlHandle& base, const char* text, const char* fragment,
                                          bool unique, UrlHandle& out) {
    std::u16string wide;
    std::u16string wide_fragment;
    if (!text || !DecodeText(text, wide) || (fragment && !DecodeText(fragment, wide_fragment))) {
        out = UrlHandle();
        return;
    }
    // The text goes on unsplit because the fragment comes separately, so a "#" inside the text is
    // left to the parser.
    LocateUrl(base.IsEmpty() ? nullptr : &base, wide.c_str(), fragment ? wide_fragment.c_str() : nullptr, unique,
              out);
}

void UrlManager::MakeRecordUnique(UrlRecord* record) {
    if (!record || record->Name().IsUnique() || record->IsEmptyRecord()) return;
    if (UrlRecordTable* table = record->Table()) {
        table->Remove(record);
        // The table's use ends with its entry. The caller needs a use of its own, since nothing
        // here deletes a record whose count reaches 0.
        record->DecUse(1);
    }
    record->Name().SetMarks(UrlName::kUnique, true);
    if (record->LoadState()) {
        cache_table_->Add(record);
        // This is the extra use that FileInUrlTable gives back when the unique record leaves the
        // cache table.
        record->AddUse();
    }
}

void UrlManager::RemoveRecord(UrlRecord* record) {
    // The use count stays as it was, so the table's use is the caller's to settle.
    if (UrlRecordTable* table = record->Table()) table->Remove(record);
}

void UrlManager::FileInCacheTable(UrlRecord* record) {
    // Only a record from the URL table moves, and its table use moves along uncounted. Unfiled
    // records and those already in the cache table stay as they are.
    if (record->Table() == url_table_) {
        url_table_->Remove(record);
        cache_table_->Add(record);
    }
}

void UrlManager::FileInUrlTable(UrlRecord* record) {
    if (!record->Table() || record->Table() != cache_table_) return;
    cache_table_->Remove(record);
    if (record->Name().IsUnique()) {
        // The cache table's extra use of a unique record ends here.
        if (record->DecUse(1) == 0 && record->UsedCount() == 0) delete record;
        return;
    }
    url_table_->Add(record);
}

HostRecord* UrlManager::FindOrCreateHostRecord(const char* name, bool create) {
    if (!name) return hosts_.FindOrCreate(nullptr, create);
    for (const char* p = name; *p; ++p) {
        // The cast is needed where char is signed: a byte such as 0xC3 would be negative and miss
        // the test. One such byte or a "%" sends the whole name through conversion, and a failed
        // conversion gives null; other names are looked up as they stand.
        if (*p == '%' || static_cast<unsigned char>(*p) >= 0x80) {
            std::string ascii;
            if (MakeAsciiHostName(name, ascii) < 0) return nullptr;
            return hosts_.FindOrCreate(ascii.c_str(), create);
        }
    }
    return hosts_.FindOrCreate(name, create);
}

}  // namespace velka
