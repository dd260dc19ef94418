#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/list_head.h"
#include "url/records/url_allocated.h"

namespace velka {

class Cookie;
class CookieDomain;
class CookiePath;
class CookieWaitItem;
class HostRecord;
class RecordFile;
class UrlRecord;

// One received header line that may carry cookies.
struct ReceivedCookieHeader {
    std::string_view name;
    std::string_view value;
};

// The cookie part of the URL manager: reads cookies from responses and
// documents by the Netscape rules and RFC 2965, keeps them in a tree of
// domain labels and path segments, saves them in the cookie file of the data
// folder and builds the Cookie header of a request. Cookies are handled for
// http, https and file: URLs only. Main thread only.
class CookieStore : public UrlAllocated {
public:
    static constexpr std::uint32_t kMaxCookies = 300;
    static constexpr int kMaxCookiesPerDomain = 30;
    static constexpr std::size_t kMaxSetCookieLength = 4096;
    static constexpr std::size_t kMaxHeaderLength = 5000;

    // A new store with an empty tree; -2 when out of memory.
    [[nodiscard]] static int Create(CookieStore*& out);
    // Deletes the tree and the waiting cookies; writes nothing.
    ~CookieStore();
    CookieStore(const CookieStore&) = delete;
    CookieStore& operator=(const CookieStore&) = delete;

    // The cookie headers ("Set-Cookie", "Set-Cookie2") received for an http
    // or https URL (-1 for any other URL); cross_site tells that the load
    // carries the cross-site mark. Headers that are empty, longer than 4096
    // bytes or of other names are passed over. The new cookies join the
    // waiting list, which is run. -2 when memory ran out for a cookie.
    [[nodiscard]] int HandleSetCookieHeaders(UrlRecord* url, const std::vector<ReceivedCookieHeader>& headers,
                                             bool cross_site);
    // A cookie set by a document or a script (a Netscape cookie text).
    [[nodiscard]] int SetCookieFromText(UrlRecord* url, const char* text, bool cross_site);

    // The value of the Cookie header for a request of the URL, in a buffer
    // valid until the next call; null when no cookie applies. lowest and
    // highest take the versions of the cookies sent (preset them to
    // 0x7FFFFFFF and 0). With "Track Password Cookie Usage" on, the cookies
    // sent take the request's password-use marks, and password_mark is set
    // when one of them carried a mark. Throws -2 when out of memory.
    const char* GetCookiesForUrl(UrlRecord* url, int& lowest, int& highest, bool mark1, bool mark2,
                                 bool& password_mark, bool cross_site);

    // Reads one cookie text sent by the URL (version 0 for Netscape
    // cookies, 1 for RFC 2965 ones) into a pending cookie of the response's
    // list; an expired cookie that needs no domain check is applied at once.
    // 0 also when the cookie is ignored, -1 when it is rejected, -2 when out
    // of memory.
    [[nodiscard]] int ParseCookie(UrlRecord* url, std::string_view text, int version, ListHead& pending,
                                  bool cross_site);
    // Applies a pending cookie to the tree, evicting one cookie when a limit
    // is passed. Throws when out of memory.
    void StoreCookie(CookieWaitItem& pending);
    // One pass over the waiting list: applies the cookies that need no
    // domain check or whose check passed, drops the rejected ones, and
    // starts the checks still needed.
    void ProcessWaitingCookies();

    // The cookie file: read once (from "cookies4.dat", else "cookies4.old",
    // else the older "cookies.dat"), written through "cookies4.new" when it
    // has been read. Writing throws its failure status; the tree stays.
    void ReadCookieFile();
    void EnsureCookiesLoaded();
    void WriteCookieFile();
    // Writes the file when a cookie was stored since the last write.
    void WriteCookieFileIfChanged();
    // Deletes every cookie and writes the file at once (read first when
    // needed). Throws the write's failure status.
    void ClearCookies();

    // The folder of the cookie file (a device path): the data folder unless
    // set.
    void SetFolder(std::u16string folder) { folder_ = std::move(folder); }

    CookieDomain& Root() { return *root_; }
    std::uint32_t Count() const { return count_; }
    bool IsRead() const { return read_; }
    bool IsChanged() const { return changed_; }
    const ListHead& WaitingList() const { return waiting_; }

private:
    struct HeaderRequest;
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    CookieStore() = default;
    [[nodiscard]] int Init();

    // The cookie mode of "Enable Cookies" (3 without preferences).
    static int Mode();
    static bool TracksPasswordUse();
    std::u16string Folder() const;
    // Applies the pending cookie and deletes it.
    void StoreAndDelete(CookieWaitItem* pending);
    // Evicts cookies while the node or the whole tree holds too many.
    void EvictOverLimit(CookieDomain& node);
    // Appends the cookies of a path node that the request may carry to the
    // header; deletes those that expired.
    void CollectCookies(CookiePath& node, bool directory, bool exact, const HeaderRequest& request);
    // Finds the host record of a pending cookie's domain and decides by an
    // earlier verdict, waits for a running check of that domain or starts
    // one; false when the cookie is rejected.
    bool PrepareDomainCheck(CookieWaitItem& cookie);
    // True when a waiting cookie checks the host's domain.
    bool IsDomainChecked(const HostRecord* host) const;
    // Runs read on a new list of pending cookies (the file read first),
    // then queues them and runs the waiting list; read's status, or the
    // status that was thrown.
    template <typename Read>
    [[nodiscard]] int ReadNewCookies(Read read);
    // Moves a response's new cookies to the waiting list and runs it.
    void QueueAndProcess(ListHead& pending);
    // The records of the cookie file below the root, and those of the older
    // file; both throw their failure status.
    void ReadRecordFile(RecordFile& file);
    // False when the older file is of a version this reader does not know.
    [[nodiscard]] bool ReadLegacyFile(const std::u16string& folder);

    CookieDomain* root_ = nullptr;
    bool read_ = false;
    bool changed_ = false;
    std::uint32_t count_ = 0;
    std::string header_;
    ListHead waiting_;
    std::u16string folder_;
};

}  // namespace velka
