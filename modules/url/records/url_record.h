#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/containers/list_link.h"
#include "core/containers/search_tree.h"
#include "core/messages/message_target.h"
#include "core/text/uni_string.h"
#include "url/loading/load_options.h"
#include "url/records/url_allocated.h"
#include "url/names/url_name.h"

namespace velka {

class ContentReader;
class MessageDispatcher;
class UniString;
class UploadElement;
class TaggedRecord;
class UrlHandle;
class UrlFragment;
class UrlLoadState;
class UrlRecordTable;

// The one record of a distinct URL text: its parsed name, content type,
// load status, last visit, loading state and the fragments in use or
// visited. Records are filed in the URL manager's record tables under their
// store key and kept alive by use counts: one for the table that files the
// record, one for each handle.
class UrlRecord : public MessageTarget, public ListLink, public UrlAllocated {
public:
    // Bits of the flags word.
    static constexpr std::uint16_t kContentTypeMask = 0x003F;
    static constexpr int kLoadStatusShift = 6;
    static constexpr std::uint16_t kLoadStatusMask = 0x01C0;
    static constexpr std::uint16_t kReloadPending = 1u << 9;
    static constexpr std::uint16_t kDocumentWritten = 1u << 10;
    static constexpr std::uint16_t kTrustedPage = 1u << 11;
    static constexpr std::uint16_t kAttachedUrl = 1u << 12;
    static constexpr std::uint16_t kMimeDocument = 1u << 15;

    // Tags of the record's fields in the cache index and the visited links.
    static constexpr std::uint32_t kUrlTextTag = 3;
    static constexpr std::uint32_t kLastVisitedTag = 4;
    static constexpr std::uint32_t kPersistedTag = 0x8000000Bu;
    // The first of the loading state's fields in a cache-index entry.
    static constexpr std::uint32_t kStoredTimeTag = 5;

    // A new record named by the normalised 8-bit URL text; -2 when out of
    // memory, nothing kept.
    [[nodiscard]] static int Create(const char* text, UrlRecord*& out);
    // A new record read from an entry of the cache index or the visited
    // links; the entry's first failure is answered.
    [[nodiscard]] static int CreateFromIndexRecord(TaggedRecord& entry, void* context, UrlRecord*& out);
    // Deletes the loading state, leaves the record table, deletes the
    // fragments.
    ~UrlRecord() override;

    // The store key: the full text without fragment, a unique record's
    // prefixed by its name's address.
    const char* GetKey() const override;
    // Passes the message to the loading state; 0 without one.
    [[nodiscard]] int OnMessage(unsigned message, std::uintptr_t first, std::intptr_t second) override;

    UrlName& Name() { return name_; }
    const UrlName& Name() const { return name_; }

    std::uint32_t UseCount() const { return use_count_; }
    void AddUse() { ++use_count_; }
    // Lowers the use count by n, not below 0; answers the rest.
    std::uint32_t DecUse(std::uint32_t n);

    // The consumers that hold the record's content in use.
    std::int32_t UsedCount() const { return used_counter_; }
    void IncUsed() { ++used_counter_; }
    void DecUsed() {
        if (used_counter_ > 0) --used_counter_;
    }

    // The record itself; with follow, the last record of its moved-to
    // chain.
    UrlRecord* GetFinalRecord(bool follow);
    // The next record of the moved-to chain (with to_end the last); null
    // when the record was not redirected.
    UrlRecord* GetMovedToRecord(bool to_end);
    // The content-type code of the target record, redirects followed.
    int GetContentType();
    // The record's own content-type code.
    int ContentTypeCode() const { return flags_ & kContentTypeMask; }
    void SetContentType(int type);
    int GetLoadStatus() const { return (flags_ & kLoadStatusMask) >> kLoadStatusShift; }
    // The load status of the record, or of its final record.
    int GetLoadStatus(bool follow) { return GetFinalRecord(follow)->GetLoadStatus(); }
    void SetLoadStatus(int status);
    std::uint16_t Flags() const { return flags_; }
    // Sets or clears flag bits other than the content type and load status.
    void SetFlags(std::uint16_t bits, bool on);

    // Last visited := now, or 0.
    void SetVisited(bool visited);
    std::uint32_t LastVisited() const { return last_visited_; }
    void SetLastVisited(std::uint32_t time) { last_visited_ = time; }
    // 1 when visited within the visited-link expiry; an expired time is
    // cleared.
    bool IsVisitedRecently();

    // The named fragment, found or created and filed, with one more use;
    // the empty fragment (with one more use) when none can be had.
    UrlFragment* GetOrCreateFragment(const char* name);
    // Takes the named fragment out of the set and deletes it.
    void RemoveFragment(const char* name);
    // Drops one use of a fragment of this record; an unused fragment that is
    // not the empty one and not visited leaves the set.
    void ReleaseFragment(UrlFragment* fragment);
    bool HasFragments() const { return fragments_.HasItems() != 0; }

    UrlLoadState* LoadState() const { return load_state_; }
    // The charset name kept in the load state (from the response or an
    // earlier decision), null without one; storing answers 0 without a load
    // state, -2 when out of memory.
    const char* GetCharset() const;
    [[nodiscard]] int SetCharset(const char* name);

    // Generated documents: appends printf-style formatted UTF-16 text (at
    // most 1023 units) to the record's document and marks it written.
    void WriteDocumentFormatted(const char16_t* format, ...);
    void WriteDocumentFormattedV(const char16_t* format, va_list arguments);
    // Copies what the reader delivers, at most limit bytes (0: no limit),
    // until it has nothing more.
    void WriteDocumentFromReader(ContentReader* reader, std::uint32_t limit);
    // 1 when the record has a loading state afterwards: one is made unless
    // the URL is a news: or news-posting URL or the record is the empty one
    // (out of memory is reported and answers 0).
    int EnsureLoadState();
    // Deletes the loading state (if any) and clears the written, trusted and
    // attached marks.
    void DeleteLoadState();
    // The dispatcher asks for the URL's content: the loading state is made
    // and starts, joins or refuses the load (the start answer; 0 when
    // nothing was started).
    [[nodiscard]] int Load(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options);
    // 1 when the stored content must not be shown again without loading
    // (inline content follows the image rule for redirects; lenient leaves
    // out the server's freshness and the revalidation mark).
    bool IsExpired(bool inline_content, bool lenient);
    // Loads a file: or data: URL at once, inside the call: 1 when loaded
    // afterwards; 0 for other URLs and when nothing could be stored.
    int LoadLocalContent(bool sniff);
    // The same without the URL filter, asking for the content anew.
    int Reload(MessageDispatcher* dispatcher, const UrlHandle& referrer, const LoadOptions& options,
               const ReloadOptions& reload);
    // The dispatcher (null: every one) stops waiting for the URL; the load
    // stops when none is left.
    void StopLoading(MessageDispatcher* dispatcher);
    // The load fails with the error as if its handler had failed; answers
    // the error.
    int FailLoading(int error);
    // The content is used; with visited, now becomes the last visit.
    void Access(bool visited);
    // The first byte to ask of the server, for this record and down its
    // moved-to chain (http and https only).
    void SetRangeStart(std::uint32_t first_byte);

    // Loading attributes (url_record_attributes.cpp). Getters answer a
    // neutral value without loading state and create nothing; setters make
    // the loading state and information they need (nothing for URLs that
    // have no loading state). follow chooses the final record.
    void SetHttpMethod(int method);
    // The old body is cleared and freed; the new one kept. 0 without state.
    [[nodiscard]] int SetHttpData(const char* body, bool has_body, bool body_option);
    // Takes over the upload element (deleted when it cannot be kept).
    void SetHttpUpload(UploadElement* upload, bool has_body);
    [[nodiscard]] int SetRequestContentType(const char* text);
    // The fields of a mailto: URL; 0 for other URLs.
    [[nodiscard]] int SetMailtoTo(const char* text);
    [[nodiscard]] int SetMailtoSender(const char* text);
    [[nodiscard]] int SetMailtoSubject(const char* text);
    [[nodiscard]] int SetMailtoBody(const char* text);
    void SetMailtoUpload(UploadElement* upload);
    // A MIME part names its message.
    void SetContainerUrlName(const char* text);

    ContentReader* CreateContentReader(MessageDispatcher* consumer, bool follow);
    std::uint32_t GetContentSize(bool follow);
    // 1 when the current store still has its data.
    bool HasStoredData();
    // Of the final record's store, saved to its file first when possible.
    const char16_t* GetCacheFileName();
    std::u16string GetCacheFilePath(bool follow);
    [[nodiscard]] int PrepareContentFile(bool follow, int charset_option, bool decode_content_coding);

    // Saving: the file name for the content (the Content-Disposition name,
    // else the URL's own), its extension fitted to the content type; a null
    // text when there is none.
    UniText GetSuggestedFileName(bool follow);
    // The extension for saving (empty when none). 0 or the failure status.
    [[nodiscard]] int GetSaveExtension(UniString& out, bool follow);
    // The extension cleaned and made to fit the content's MIME type by the
    // viewers table.
    std::u16string FitExtensionToContentType(std::u16string_view extension);

    std::uint32_t GetStoredTime(bool follow);
    // The response code of the final record; 0 without one.
    int GetHttpResponseCode();
    // Whether the final record's content ended before its announced end
    // (the connection closed inside the body): only a part of it is there.
    bool IsContentCut();
    // The connection's security text (null without) and level (10 without
    // loading state).
    const char16_t* GetSecurityText();
    int GetSecurityLevel();
    // The user-agent mode the load used, else the current identity's.
    int GetUserAgentMode();
    // The host's own user-agent mode, else the current identity's.
    int GetHostUserAgentMode();
    // The Refresh of the final record: its URL text (null without) and its
    // delay in seconds (-1 without).
    const char* GetRefreshUrl();
    int GetRefreshDelay();
    // The Content-Location of the response resolved into a unique record,
    // the document's base; the empty handle without one, and when it names
    // another server (type, host or port) and the page is not trusted: that
    // text is then dropped.
    void GetContentBaseUrl(UrlHandle& out);
    // The referrer kept for the load, else the empty handle.
    void GetReferrer(UrlHandle& out);
    // For the record and each record down its moved-to chain that has a
    // loading state.
    void SetOctetStreamRetyped(bool on);

    // The URL text of the record (or its final record) in the mode.
    const char16_t* GetUniName(bool follow, int mode);
    // The host name, with with_port and a port ":" (a blank for telnet and
    // tn3270) and the port; 1 when written, 0 when the URL has no host, the
    // type has none, or the text does not fit.
    int GetHostRecordAndPort(char* buffer, int size, bool with_port);
    // A text makes the loading state when needed; for news URLs a null text
    // deletes it.
    void SetErrorDetail(const char16_t* text);

    // Only while a multipart body is read; releasing a set hold switches to
    // the waiting part at once.
    void SetHoldNextPart(bool hold);
    // 0; -1 when the record is not in status 1; -2 when out of memory.
    [[nodiscard]] int SetAlias(const UrlHandle& target);
    void GetAliasTarget(UrlHandle& out);
    // Without append the text is emptied first; the text is appended, then
    // CR LF when the result is not empty. 0 or -2.
    [[nodiscard]] int AddAttachedText(const char16_t* text, bool append);
    [[nodiscard]] int GetAttachedText(UniString& out);

    // The table that files the record, null while it is in none.
    UrlRecordTable* Table() const { return table_; }
    bool IsEmptyRecord() const;

    // Writes the record as an entry of the cache index or the visited links
    // (see the .cpp); reads one back into a new record.
    void WriteToIndex(TaggedRecord& entry, int flag) const;
    [[nodiscard]] int ReadFromIndex(TaggedRecord& entry, void* context);

private:
    friend class UrlRecordTable;
    template <typename T, typename Init>
    friend int CreateInitialised(T*& out, Init init);

    UrlRecord();
    // Whether the URL filter lets the URL load.
    bool IsAllowedByFilter() const;
    // Makes the loading state whatever the URL type; 1, or 0 (reported).
    [[nodiscard]] int MakeLoadState();
    // The loading state of a cache-index entry; 0 or the failure status.
    [[nodiscard]] int RestoreLoadState(TaggedRecord& entry);

    std::uint32_t use_count_ = 1;
    std::uint32_t last_visited_ = 0;
    UrlName name_;
    std::uint16_t flags_;
    std::int32_t used_counter_ = 0;
    UrlLoadState* load_state_ = nullptr;
    SearchTree fragments_;
    UrlRecordTable* table_ = nullptr;
    // The hash of the store key, kept by the table that files the record.
    std::uint32_t key_hash_ = 0;
};

// The name, cleaned, with its extension replaced by the given one (or it
// appended); a name that ends with the extension or with "." stays.
std::u16string ReplaceFileNameExtension(std::u16string_view name, std::u16string_view extension);

// The extension, cleaned, adjusted to the MIME type through the viewers
// table (the first extension its viewer lists, or its subtype), as a saved
// file of that type is named; kept where the type does not call for another.
std::u16string FitExtensionToMimeType(std::u16string_view extension, std::u16string_view mime_type);

// The file name with its extension fitted to the MIME type: 0, or a
// negative status (-2 when memory runs out).
[[nodiscard]] int FitFileNameToMimeType(UniString& file_name, const char16_t* mime_type);

}  // namespace velka
