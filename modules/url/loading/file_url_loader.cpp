// The loader of file: URLs: a file is read in place through a read-only
// file store; a folder is listed by a FileLoadHandler. Paths are device
// paths, mapped by the platform onto the device's file system.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/memory/memory_manager.h"
#include "core/messages/message_dispatcher.h"
#include "core/messages/message_ids.h"
#include "core/prefs/preference_store.h"
#include "core/status.h"
#include "core/url/url_escapes.h"
#include "platform/clib/directory_search.h"
#include "url/cache/cache_store_kinds.h"
#include "url/cache/mime_decoding_store.h"
#include "url/loading/content_sniffing.h"
#include "url/records/content_type.h"
#include "url/loading/file_load_handler.h"
#include "url/hosts/host_record.h"
#include "url/loading/url_load_state.h"
#include "url/names/url_name.h"
#include "url/records/url_record.h"
#include "url/names/url_type.h"

namespace velka {

namespace {

// The longest path the loader builds.
constexpr std::size_t kMaxFilePath = 1024;
// Room kept beside the path for what the platform appends.
constexpr std::size_t kPathReserve = 20;

// Escapes that would change which file a path names: separators and the
// NUL byte written as %XX. The path is refused rather than decoded.
bool HasForbiddenEscape(std::u16string_view path) {
    for (std::size_t i = 0; i + 2 < path.size(); ++i) {
        if (path[i] != u'%') continue;
        char16_t high = path[i + 1];
        char16_t low = path[i + 2] | 0x20;
        if ((high == u'2' && low == u'f') || (high == u'5' && low == u'c') || (high == u'0' && low == u'0'))
            return true;
    }
    return false;
}

// Resolves "." and ".." segments and empty segments of a backslash path in
// place; false when ".." would climb above the root of the device (or above
// the server name of a network path).
bool ResolveDotSegments(std::u16string& path) {
    bool network = path.compare(0, 2, u"\\\\") == 0;
    std::size_t start = network ? 2 : 0;
    bool trailing = path.size() > start && path.back() == u'\\';
    std::vector<std::u16string_view> parts;
    while (start < path.size()) {
        std::size_t end = std::min(path.find(u'\\', start), path.size());
        std::u16string_view segment(path.data() + start, end - start);
        if (segment == u"..") {
            if (parts.size() <= (network ? 1u : 0u)) return false;
            parts.pop_back();
        } else if (!segment.empty() && segment != u".") {
            parts.push_back(segment);
        }
        start = end + 1;
    }
    std::u16string resolved = network ? u"\\\\" : u"";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) resolved.push_back(u'\\');
        resolved.append(parts[i]);
    }
    if (trailing && !parts.empty()) resolved.push_back(u'\\');
    path = std::move(resolved);
    return true;
}

bool IsLocalHostName(const char* host) {
    return !host || !*host || strncasecmp(host, "LOCALHOST", 9) == 0 || std::strcmp(host, ".") == 0;
}

// The device path of a file: URL, or the error code that refuses it.
int BuildFileUrlPath(UrlRecord& record, std::u16string& path) {
    const char* host = record.Name().GetHostName();
    path.clear();
    if (!IsLocalHostName(host)) {
        path = u"//";
        path.append(host, host + std::strlen(host));
        path.push_back(u'/');
    }
    const char16_t* url_path = record.Name().GetUniPath();
    std::u16string_view tail = url_path ? url_path : u"";
    tail.remove_prefix(std::min(tail.find_first_not_of(u'/'), tail.size()));
    // A query is no part of the file's name (the look-up drops it anyway):
    // a long one, as a form's GET data makes, must not refuse the file.
    if (path.size() + tail.size() + kPathReserve > kMaxFilePath) tail = tail.substr(0, tail.find(u'?'));
    if (path.size() + tail.size() + kPathReserve > kMaxFilePath) return UrlLoadState::kErrorGeneric;
    if (HasForbiddenEscape(tail)) return UrlLoadState::kErrorFileNotFound;
    path.append(tail);
    record.Access(false);
    int length = static_cast<int>(path.size());
    UnescapeUrlForDisplay(path.data(), &length, kUrlDisplayPrintable);
    path.resize(static_cast<std::size_t>(length));
    std::replace(path.begin(), path.end(), u'/', u'\\');
    if (!ResolveDotSegments(path)) return UrlLoadState::kErrorFileNotFound;
    // A drive name gets its root; otherwise one trailing backslash goes.
    if (path.size() == 2 && path[1] == u':')
        path.push_back(u'\\');
    else if (path.size() > 3 && path.back() == u'\\')
        path.pop_back();
    if (path.compare(0, 2, u"\\\\") == 0) {
        // A share named without a folder gets its root.
        std::size_t server_end = path.find(u'\\', 2);
        std::size_t share =
            server_end == std::u16string::npos ? server_end : path.find_first_not_of(u'\\', server_end);
        std::size_t share_end = share == std::u16string::npos ? share : path.find(u'\\', share);
        if (share != std::u16string::npos) {
            if (share_end == std::u16string::npos && path.size() + 2 <= kMaxFilePath)
                path += u"\\\\";
            else if (share_end == path.size() - 1 && path.size() + 1 <= kMaxFilePath)
                path.push_back(u'\\');
        }
    }
    return 0;
}

// Looks the path up: the root and paths ending in a wildcard pattern are
// folders; otherwise the first entry found decides.
bool FindLocalPath(const std::u16string& path, clib::FoundFile& found, bool& directory) {
    if (path.empty() || path == u"\\") {
        directory = true;
        return true;
    }
    clib::DirectorySearch search;
    if (!search.Start(path.c_str())) return false;
    found = search.Current();
    std::size_t last = path.find_last_of(u'\\');
    directory =
        found.directory || path.find(u'*', last == std::u16string::npos ? 0 : last) != std::u16string::npos;
    return true;
}

}  // namespace

void UrlLoadState::FailFileLoad(int error) {
    record_->SetLoadStatus(kUrlLoadFailed);
    auto url = reinterpret_cast<std::uintptr_t>(record_);
    BroadcastMessage(MSG_URL_LOADING_STATUS, url, LoadingStatusValue(kUrlLoadFailed, error), kToAll);
    if (!FirstRegistrationQuiet()) BroadcastMessage(MSG_URL_LOADING_FAILED, url, error, kToPages);
    ReleaseDispatchers();
}

void UrlLoadState::LoadFileUrl(bool sniff) {
    if (GlobalPreferenceStore && GlobalPreferenceStore->IntegerPrefValue(kPrefNoLocalFile)) {
        FailFileLoad(kErrorLocalFilesOff);
        return;
    }
    record_->SetFlags(UrlRecord::kTrustedPage, false);
    std::u16string path;
    clib::FoundFile found;
    bool directory = false;
    try {
        if (int error = BuildFileUrlPath(*record_, path)) {
            FailFileLoad(error);
            return;
        }
        if (!FindLocalPath(path, found, directory)) {
            // A parameter or query after the name is no part of it.
            path.resize(std::min(path.find_first_of(u"?&;"), path.size()));
            if (!FindLocalPath(path, found, directory)) {
                FailFileLoad(kErrorFileNotFound);
                return;
            }
        }
    } catch (int) {
        FailFileLoad(kErrorGeneric);
        return;
    } catch (const std::bad_alloc&) {
        FailFileLoad(kErrorGeneric);
        return;
    }
    std::size_t name_start = path.find_last_of(u'\\');
    name_start = name_start == std::u16string::npos ? 0 : name_start + 1;
    std::size_t dot = path.find_last_of(u'.');
    if (!directory && dot != std::u16string::npos && dot >= name_start) {
        std::string extension;
        for (std::size_t i = dot + 1; i < path.size(); ++i)
            extension.push_back(path[i] < 0x80 ? static_cast<char>(path[i]) : '?');
        record_->SetContentType(DecideContentType(nullptr, extension.c_str(), kUrlTypeFile, true, nullptr));
    }
    record_->SetLoadStatus(kUrlLoading);
    if (directory) {
        // The load state starts the listing; without it the load fails there.
        handler_ = NewOrNull<FileLoadHandler>(record_, GlobalDispatcher, path.c_str());
        return;
    }
    ReadLocalFile(path, found.size >> 32 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(found.size), sniff);
}

void UrlLoadState::ReadLocalFile(const std::u16string& path, std::uint32_t size, bool sniff) {
    content_length_ = size;
    SetFlags(kDataAnnounced, true);
    charset_.Free();
    CacheStore* store = ReadOnlyFileStore::Create(record_, path.c_str());
    if (!store) {
        FailFileLoad(kErrorFileNotFound);
        return;
    }
    // A MIME document shows as its display markup; the file stays the raw
    // document, which saving the page saves.
    if (record_->ContentTypeCode() == kContentMimeDocument) {
        store = MimeDocumentStore::Create(record_, store);
        if (!store) {
            FailFileLoad(kErrorGeneric);
            return;
        }
    }
    DeleteStore(store_);
    store_ = store;
    bool sniffing = !HasFlags(kInlineRequester) && sniff;
    if (record_->ContentTypeCode() == kContentTypeUndecided && sniffing && SniffContentType(this) < 0) {
        DeleteStore(store_);
        FailFileLoad(kErrorFileNotFound);
        return;
    }
    int type = record_->ContentTypeCode();
    if ((type == kContentHtml && SetMimeTypeText("text/html") < 0) ||
        (type == kContentText && SetMimeTypeText("text/plain") < 0)) {
        DeleteStore(store_);
        FailFileLoad(kErrorFileNotFound);
        return;
    }
    auto url = reinterpret_cast<std::uintptr_t>(record_);
    BroadcastMessage(MSG_URL_HEADER_LOADED, url, 0, kToAll);
    // The whole file is there: readers see its end.
    store_->Finish();
    BroadcastMessage(MSG_URL_DATA_LOADED, url, InlineFlag(), kToAll);
    record_->SetLoadStatus(kUrlLoaded);
    if (record_->ContentTypeCode() == kContentTypeUndecided && sniffing && SniffContentType(this) < 0)
        MemoryManager::ReportStatus(kStatusFailed);
    ReleaseDispatchers();
}

}  // namespace velka
